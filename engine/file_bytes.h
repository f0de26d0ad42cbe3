// Whole-file reads and writes by Windows-style path (through HostPath).
#pragma once

#include <string_view>

#include "engine/byte_coding.h"

enum class FileReadStatus { kOk, kNotAFile, kCannotOpen, kReadFailed };

// Reads the whole file into *bytes: kNotAFile when there is no regular file
// (a folder, a FIFO or a device does not count), kCannotOpen when there is
// one that cannot be opened.
FileReadStatus ReadFileBytes(std::string_view path, ByteBuffer* bytes);

// Creates or replaces the file with `bytes`, atomically (atomic_file.h);
// false on any failure, the old file then as it was.
bool WriteFileBytes(std::string_view path, const ByteBuffer& bytes);
