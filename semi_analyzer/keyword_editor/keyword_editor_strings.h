// The keyword editor's string table and the caption of its message boxes.
#pragma once

#include <string>

#include "platform/com/types.h"
#include "platform/ui/module_state.h"

// The application title that captions the editor's message boxes.
inline constexpr char kKeywordEditorCaption[] = "Semi-Auto Template Analyzer";

// Strings 103 to 109 (keyword_editor_ids.h) in UTF-8, ended by {0, nullptr};
// the library that carries the editor may merge them into its own table.
extern const StringResource kKeywordEditorStrings[];

// String `id` of the table above in the ANSI code page; empty when the
// table has no such string.
std::string KeywordEditorText(UINT id);
