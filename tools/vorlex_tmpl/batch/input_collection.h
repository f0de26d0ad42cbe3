// The texts of a batch, as the user names them: files and "-" (standard
// input) on the command line, folders (with --recursive, the files below
// them whose names match --glob), and lists of files (--files-from FILE or
// -, one name a line, or NUL-separated with -0). File names are host paths,
// kept byte for byte, whatever their encoding.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/vorlex_tmpl/batch/batch_analysis.h"

struct InputSources {
  std::vector<std::string> operands;      // files, folders, "-"
  std::optional<std::string> files_from;  // a list file, "-" for standard input
  bool nul_separated = false;             // the list's names end in NUL, not LF
  bool recursive = false;                 // folders stand for the files below them
  std::vector<std::string> globs;         // names of files found in folders; all when empty
};

enum class CollectStatus {
  kOk,
  kUsageError,  // the sources contradict each other (*error says how)
  kInputError,  // a list or a folder could not be read (*error says which)
};

// The inputs in order: operands as given (a folder's files sorted by path
// in its place), then the list's names. Standard input is read here when an
// operand is "-". Which operands are folders is looked up on up to
// `workers` threads.
CollectStatus CollectInputs(const InputSources& sources, std::vector<BatchInput>* inputs,
                            std::string* error, std::size_t workers = 1);

// Whether the file name (the last part of `path`) matches a shell pattern
// (fnmatch: *, ?, [...]) of `globs`; true when there are none.
bool MatchesGlobs(const std::string& path, const std::vector<std::string>& globs);
