// Whole-file reads and writes by host path, for the commands that take file
// names from the command line (as the user's shell spells them).
#pragma once

#include <cstddef>
#include <string>

// Larger files are refused by default: every file the program reads is
// read whole into memory.
constexpr std::size_t kMaxHostFileBytes = std::size_t{256} << 20;

// The file's bytes in *bytes; false (and *error says why) when it is not a
// regular file (a folder, a FIFO, a device: refused without reading or
// waiting), is larger than `max_bytes`, or cannot be read.
bool ReadHostFile(const std::string& path, std::string* bytes, std::string* error,
                  std::size_t max_bytes = kMaxHostFileBytes);

// Creates or replaces the file with `bytes` through a synced temporary file
// (WriteFileAtomically): a failure leaves the old file as it was. False
// (and *error) on failure.
bool WriteHostFile(const std::string& path, const std::string& bytes, std::string* error);
