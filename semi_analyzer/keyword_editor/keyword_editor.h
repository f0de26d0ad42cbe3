// The keyword editor: the modal dialog in which the user edits the word
// lists of the templates of a direction.
#pragma once

#include "analyzer_base/template_store.h"

// Runs the keyword editor modally without a parent; returns when it closes.
// No display: returns at once as if cancelled. `store` is borrowed for the
// call (null shows an empty editor); `dir_id` not greater than 0 opens the
// direction remembered in the user's settings.
void RunKeywordEditor(ITemplateStore* store, LONG dir_id);
