#include "platform/fs/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/fs/file_descriptor.h"

bool ReadRegularFile(const std::string& path, std::size_t max_bytes, std::string* bytes,
                     std::string* error) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the type is
  // checked on the opened file, so a swap after the check cannot matter.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    *error = errno == ENOENT ? "no such file" : std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    *error = "not a regular file (a folder)";
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    *error = "not a regular file";
    return false;
  }
  if (static_cast<std::size_t>(info.st_size) > max_bytes) {
    *error = "larger than " + std::to_string(max_bytes) + " bytes";
    return false;
  }
  std::string read;
  read.resize(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  for (;;) {
    // One byte beyond the limit tells a file that grew while being read.
    if (filled == read.size()) read.resize(std::min(read.size() * 2 + 4096, max_bytes + 1));
    const ssize_t got = ::read(file.get(), read.data() + filled, read.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = std::strerror(errno);
      return false;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
    if (filled > max_bytes) {
      *error = "larger than " + std::to_string(max_bytes) + " bytes";
      return false;
    }
  }
  read.resize(filled);
  *bytes = std::move(read);
  return true;
}

