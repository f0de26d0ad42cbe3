// Whole-file reads and writes by host path, for the commands that take file
// names from the command line (as the user's shell spells them).
#pragma once

#include <string>

// The file's bytes in *bytes; false (and *error says why) when it is not a
// regular file or cannot be read.
bool ReadHostFile(const std::string& path, std::string* bytes, std::string* error);

// Creates or replaces the file with `bytes`; false (and *error) on failure.
bool WriteHostFile(const std::string& path, const std::string& bytes, std::string* error);
