// Reading a text file the way the analyzers open it: for reading, without
// sharing.
//
// "Without sharing" is an exclusive advisory lock here: the file is locked
// with flock(LOCK_EX | LOCK_NB) for the time of the read, and the read
// fails while another holder (this process or another) has a flock lock on
// it. Holders that open the file without any lock are not seen; the host
// has no mandatory sharing modes.
#pragma once

#include <cstdint>
#include <string>

// Reads the first n bytes of the regular file at `host_path`, unchanged,
// into *text, where n is the file's size, or the smaller of `limit` and the
// size when `limit` is not 0. True when exactly n bytes were read; false
// (with *text empty) when the file is missing, is not a regular file, is
// locked by another holder, or cannot be read in full. The file is closed
// before the call returns.
bool ReadFileExclusively(const std::string& host_path, std::uint32_t limit, std::string* text);
