/*
 * Opens, locks, checks and reads a file through one descriptor, so the lock, the size and the
 * bytes all concern the same open file. ReadFileExclusively settles the byte count and ReadAll
 * delivers exactly that many or fails.
 */
#include "analyzer_base/exclusive_file_reader.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>

#include "platform/fs/file_descriptor.h"

namespace {

bool ReadAll(int fd, std::uint64_t n, std::string* text) {
  try {
    text->resize(n);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  std::uint64_t done = 0;
  while (done < n) {
    // pread may return fewer bytes than asked, so each round continues at offset done.
    const ssize_t got = ::pread(fd, text->data() + done, n - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    // 0 means the file ended before n bytes, for instance because it was shortened after fstat.
    if (got <= 0) return false;
    done += static_cast<std::uint64_t>(got);
  }
  return true;
}

}  // namespace

bool ReadFileExclusively(const std::string& host_path, std::uint32_t limit, std::string* text) {
  text->clear();
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; S_ISREG then refuses it.
  FileDescriptor file(::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return false;
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return false;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const std::uint64_t size = static_cast<std::uint64_t>(status.st_size);
  const std::uint64_t n = limit == 0 ? size : std::min<std::uint64_t>(limit, size);
  if (!ReadAll(file.get(), n, text)) {
    text->clear();
    return false;
  }
  return true;
}
