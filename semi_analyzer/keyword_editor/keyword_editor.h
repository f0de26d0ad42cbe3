// The keyword editor: the modal dialog in which the user edits the word
// lists of the templates of a direction. Its window lives in a library of
// its own (libtmpladvice_dialogs.so: the editor's logic, template and
// wxWidgets window), opened only when the editor is to be shown
// (platform/ui/ui_library.h).
#pragma once

#include "analyzer_base/template_store.h"

// Runs the keyword editor modally without a parent; returns when it closes.
// No display: returns at once as if cancelled, and nothing is loaded.
// `store` is borrowed for the call (null shows an empty editor); `dir_id`
// not greater than 0 opens the direction remembered in the user's settings.
void RunKeywordEditor(ITemplateStore* store, LONG dir_id);

// The library's entry: RunKeywordEditor on the screen.
inline constexpr char kRunKeywordEditorEntry[] = "VxRunKeywordEditor";
using RunKeywordEditorEntry = void(ITemplateStore* store, LONG dir_id);
