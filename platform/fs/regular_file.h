// Reading a whole file that comes from outside (a name on the command line,
// a corpus folder) without waiting on it or reading without end: only a
// regular file is read (a FIFO, a device or a folder is refused without
// waiting, checked on the opened file, so a swap after a check cannot
// matter), and never more than a given size, even when the file grows while
// it is read.
//
// Paths here are host paths (see host_path.h for Windows-style ones).
#pragma once

#include <cstddef>
#include <string>

// The file's bytes in *bytes; false with *error ("no such file", "not a
// regular file (a folder)", "larger than N bytes", the system's reason).
bool ReadRegularFile(const std::string& path, std::size_t max_bytes, std::string* bytes,
                     std::string* error);
