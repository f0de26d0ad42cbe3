// Options that the analyzer commands share: --kind, --dir and --client.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "tools/vorlex_tmpl/batch/analyzer_session.h"

struct AnalyzerChoice {
  std::optional<std::string> kind;  // "auto" or "semi"; absent: the client's stored kind
  std::optional<std::string> dir;   // DirID, name or folder; absent: found from the text
  std::string client = "vorlex-tmpl";

  // --kind, else the kind `setup` stored for the client, else automatic.
  AnalyzerKind Kind() const;
};

// Adds --kind and --client, and --dir with `dir_help`.
void AddAnalyzerChoiceOptions(CLI::App* command, AnalyzerChoice* choice, const char* dir_help);
