// The keyword editor's resource numbers: its dialog template, its controls
// and the strings of its messages. The logic speaks in these numbers; the
// wx view maps the controls to the windows of its template.
#pragma once

#include "platform/com/types.h"

// Dialog template; its help context is 0x20000 plus this number.
inline constexpr UINT kKeywordEditorTemplateId = 134;
inline constexpr UINT kKeywordEditorHelpContext = 0x20000u + kKeywordEditorTemplateId;

// Controls.
inline constexpr int kIdcDirections = 210;  // combo box: the store's directions
inline constexpr int kIdcTemplates = 201;   // combo box: the direction's templates
inline constexpr int kIdcWords = 207;       // list view: the shown template's words
inline constexpr int kIdcEdit = 204;
inline constexpr int kIdcInsert = 205;
inline constexpr int kIdcDelete = 206;
inline constexpr int kIdcSave = 212;
inline constexpr int kIdcLoad = 213;
inline constexpr int kIdcHint = 208;  // static text
inline constexpr int kIdcOk = 1;
inline constexpr int kIdcCancel = 2;
inline constexpr int kIdcApply = 203;
inline constexpr int kIdcHelp = 57670;  // the framework's help command

// Strings (see keyword_editor_strings.h).
inline constexpr UINT kIdsWordInNoOtherTemplate = 103;
inline constexpr UINT kIdsNoWordSelected = 104;
inline constexpr UINT kIdsWordInOtherTemplates = 105;  // printf format with one %d
inline constexpr UINT kIdsWordsColumn = 106;
inline constexpr UINT kIdsConfirmDeleteWord = 107;
inline constexpr UINT kIdsDuplicateWord = 108;
inline constexpr UINT kIdsFileOpenError = 109;
