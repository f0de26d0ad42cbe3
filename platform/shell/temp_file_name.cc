#include "platform/shell/temp_file_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/fs/host_path.h"
#include "platform/shell/last_error.h"
#include "platform/shell/path_limits.h"

namespace {

constexpr UINT kLargestPickedNumber = 0xFFFF;

std::string FileNameFor(std::string_view folder, std::string_view prefix, UINT number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04X", number);
  std::string name(folder);
  if (!name.empty() && name.back() != '\\' && name.back() != '/') name += '\\';
  name += prefix.substr(0, 3);
  name += digits;
  name += ".TMP";
  return name;
}

bool FolderExists(std::string_view folder) {
  const std::string host = folder.empty() ? std::string(".") : HostPath(folder);
  struct stat info{};
  return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

UINT TimeBasedStart() {
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  UINT start = static_cast<UINT>((ticks ^ (ticks >> 16) ^ getpid()) & kLargestPickedNumber);
  return start == 0 ? 1 : start;
}

UINT Fail(LONG code) {
  SetLastError(code);
  return 0;
}

UINT StoreName(const std::string& name, LPSTR out, UINT number) {
  std::memcpy(out, name.c_str(), name.size() + 1);
  return number;
}

}  // namespace

UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR out) {
  if (path == nullptr || out == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string_view folder(path);
  const std::string_view prefix_text(prefix != nullptr ? prefix : "");
  if (!FolderExists(folder)) return Fail(ERROR_PATH_NOT_FOUND);
  // The longest name this call can produce must fit, whatever number it picks.
  if (FileNameFor(folder, prefix_text, unique == 0 ? kLargestPickedNumber : unique).size() >=
      MAX_PATH) {
    return Fail(ERROR_BUFFER_OVERFLOW);
  }
  if (unique != 0) return StoreName(FileNameFor(folder, prefix_text, unique), out, unique);

  UINT number = TimeBasedStart();
  for (UINT tries = 0; tries < kLargestPickedNumber; ++tries) {
    const std::string name = FileNameFor(folder, prefix_text, number);
    const std::string host = HostPath(name);
    int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      return StoreName(name, out, number);
    }
    if (errno == EACCES || errno == EPERM || errno == EROFS) return Fail(ERROR_ACCESS_DENIED);
    if (errno == ENOENT || errno == ENOTDIR) return Fail(ERROR_PATH_NOT_FOUND);
    if (errno != EEXIST && errno != EISDIR) return Fail(ERROR_ACCESS_DENIED);
    number = number == kLargestPickedNumber ? 1 : number + 1;
  }
  return Fail(ERROR_FILE_EXISTS);
}
