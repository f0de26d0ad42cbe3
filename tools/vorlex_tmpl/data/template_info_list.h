// The readable form of a template information file, as "vorlex-tmpl
// infofile build" and "install --demo" read it: one entry per line,
//   keyword file name <TAB> name tag <TAB> advice name
// in UTF-8; empty lines and lines starting with # are skipped, a CR before
// the line end is dropped. Each field is stored in the ANSI code page and
// may take at most template_info::kFieldSize bytes there.
#pragma once

#include <string>
#include <vector>

#include "analyzer_base/template_entry.h"

// The entries of `text` in ANSI; false (and *error, "line N: what") on a
// malformed line. A character the code page cannot hold becomes '?'; when
// `warnings` is given, each field that lost one adds "line N: the name tag
// holds 'X' (U+XXXX), which code page C cannot hold" (its first such
// character).
bool ParseTemplateInfoList(const std::string& text, std::vector<TemplateEntry>* entries,
                           std::string* error, std::vector<std::string>* warnings = nullptr);
