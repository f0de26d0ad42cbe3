#include "engine/file_bytes.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/fs/host_path.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool IsExistingFile(std::string_view path) {
  struct stat info {};
  return ::stat(HostPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FileReadStatus ReadFileBytes(std::string_view path, ByteBuffer* bytes) {
  bytes->clear();
  const std::string host = HostPath(path);
  struct stat info {};
  if (::stat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return FileReadStatus::kNotAFile;
  File file(std::fopen(host.c_str(), "rb"));
  if (!file) return FileReadStatus::kCannotOpen;
  try {
    bytes->reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[65536];
    for (;;) {
      const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
      bytes->insert(bytes->end(), chunk, chunk + got);
      if (got < sizeof chunk) break;
    }
  } catch (const std::bad_alloc&) {
    bytes->clear();
    return FileReadStatus::kReadFailed;
  }
  if (std::ferror(file.get())) {
    bytes->clear();
    return FileReadStatus::kReadFailed;
  }
  return FileReadStatus::kOk;
}

bool WriteFileBytes(std::string_view path, const ByteBuffer& bytes) {
  const std::string host = HostPath(path);
  File file(std::fopen(host.c_str(), "wb"));
  if (!file) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    return false;
  }
  return std::fclose(file.release()) == 0;
}
