// Messages of vorlex-tmpl: to standard error, each one line that starts with
// "vorlex-tmpl: ", so that standard output carries results alone. Notes (what
// the user may want to know but need not) are left out under -q.
#pragma once

#include <string>

void SetQuiet(bool quiet);
bool Quiet();

// A failure or a warning; always printed.
void PrintError(const std::string& text);
// A note; not printed under -q.
void PrintNote(const std::string& text);

// PrintError with a printf format (no line end in it).
void PrintErrorf(const char* format, ...) __attribute__((format(printf, 1, 2)));
