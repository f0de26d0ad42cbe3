#include "engine/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>

#include "platform/fs/atomic_file.h"
#include "platform/fs/file_descriptor.h"
#include "platform/fs/host_path.h"

FileReadStatus ReadFileBytes(std::string_view path, ByteBuffer* bytes) {
  bytes->clear();
  const std::string host = HostPath(path);
  // Opened first and checked on the descriptor: one walk of the path, and
  // no swap between a check and the open can matter. Non-blocking, so that
  // a FIFO is refused rather than waited on.
  const FileDescriptor file(::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (file.get() < 0) {
    // A file that is there but cannot be opened, or no file at all.
    return ::stat(host.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? FileReadStatus::kCannotOpen
                                                                      : FileReadStatus::kNotAFile;
  }
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return FileReadStatus::kNotAFile;
  try {
    // Straight into the buffer, sized by the file; a file that grows
    // meanwhile is read to its end.
    std::size_t size = 0;
    bytes->resize(static_cast<std::size_t>(info.st_size) + 1);
    for (;;) {
      if (size == bytes->size()) bytes->resize(size * 2);
      const ssize_t got = ::read(file.get(), bytes->data() + size, bytes->size() - size);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        bytes->clear();
        return FileReadStatus::kReadFailed;
      }
      if (got == 0) break;
      size += static_cast<std::size_t>(got);
    }
    bytes->resize(size);
  } catch (const std::bad_alloc&) {
    bytes->clear();
    return FileReadStatus::kReadFailed;
  }
  return FileReadStatus::kOk;
}

bool WriteFileBytes(std::string_view path, const ByteBuffer& bytes) {
  return WriteFileAtomically(HostPath(path),
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
      .ok;
}
