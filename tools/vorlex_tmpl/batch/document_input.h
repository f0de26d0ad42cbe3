// How analyze and adjust read a file's text: through document_text (the
// format found or named with --format-in, the encoding detected or named
// with --encoding), then converted to the ANSI code page for the analyzer.
#pragma once

#include <string>
#include <string_view>

#include "document_text/document_text.h"
#include "tools/vorlex_tmpl/cli/command_set.h"

// Adds --format-in NAME and --encoding NAME to `command`, bound to *options
// (which must outlive the parse); a format no reader has is a usage error.
void AddDocumentOptions(CLI::App* command, DocumentTextOptions* options);
// What those options do, for a command's help.
std::string DocumentOptionsHelp();

// The bytes of the file at `path`, its size checked against what a document
// may have before it is read; false with *error ("no such file", ...).
bool ReadDocumentFile(const std::string& path, std::string* bytes, std::string* error);

// The text of `bytes` in the ANSI code page in *ansi, what it was read as in
// *document (its text moved out); false with *error (the reason) when the
// bytes are no readable document.
bool ReadAnsiDocumentText(std::string_view bytes, const DocumentTextOptions& options,
                          DocumentText* document, std::string* ansi, std::string* error);
