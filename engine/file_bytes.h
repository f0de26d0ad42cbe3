// Whole-file reads and writes by Windows-style path (through HostPath).
#pragma once

#include <string_view>

#include "engine/byte_coding.h"

enum class FileReadStatus { kOk, kNotAFile, kCannotOpen, kReadFailed };

// Whether the path names an existing regular file (a folder does not count).
bool IsExistingFile(std::string_view path);

// Reads the whole file into *bytes.
FileReadStatus ReadFileBytes(std::string_view path, ByteBuffer* bytes);

// Creates or replaces the file with `bytes`, atomically (atomic_file.h);
// false on any failure, the old file then as it was.
bool WriteFileBytes(std::string_view path, const ByteBuffer& bytes);
