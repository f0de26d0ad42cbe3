/*
 * Builds temporary file names and, when the system picks the number, claims the name by creating
 * the file. GetTempFileNameA either formats the given number or passes a time-based start to
 * CreateTempFileFrom, which tries numbers until an exclusive open succeeds. Both check their
 * arguments first and write to `out` only on success, so a failed call leaves the caller's buffer
 * as it was.
 */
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

// The prefix is cut by bytes, not characters. Folder "C:\T", prefix "abcdef" and number 0x1A give
// "C:\T\abc001A.TMP"; larger numbers simply take more than four digits.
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

// Mixes clock and process id so that searches tend to start apart; uniqueness comes from the
// exclusive open, not from here. 0 becomes 1 because a returned 0 means failure.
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
  // Copies the zero too. There is no bounds check here: CheckArguments must already have shown
  // that the name fits.
  std::memcpy(out, name.c_str(), name.size() + 1);
  return number;
}

// Checks the arguments shared by both roads; 0 when they are usable.
LONG CheckArguments(LPCSTR path, LPCSTR prefix, UINT longest_number, LPSTR out) {
  if (path == nullptr || out == nullptr) return ERROR_INVALID_PARAMETER;
  if (!FolderExists(path)) return ERROR_PATH_NOT_FOUND;
  // The zero needs a byte as well, so MAX_PATH - 1 characters is the longest name accepted.
  if (FileNameFor(path, prefix != nullptr ? prefix : "", longest_number).size() >= MAX_PATH) {
    return ERROR_BUFFER_OVERFLOW;
  }
  return 0;
}

}  // namespace

UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR out) {
  if (unique == 0) return CreateTempFileFrom(path, prefix, TimeBasedStart(), out);
  if (LONG error = CheckArguments(path, prefix, unique, out)) return Fail(error);
  return StoreName(FileNameFor(path, prefix != nullptr ? prefix : "", unique), out, unique);
}

UINT CreateTempFileFrom(LPCSTR path, LPCSTR prefix, UINT first, LPSTR out) {
  // The longest name this call can produce must fit, whatever number it picks.
  if (LONG error = CheckArguments(path, prefix, kLargestPickedNumber, out)) return Fail(error);
  const std::string_view prefix_text(prefix != nullptr ? prefix : "");
  UINT number = (first == 0 || first > kLargestPickedNumber) ? 1 : first;
  // With the wrap from 0xFFFF to 1 below, this many tries visit each number from 1 to 0xFFFF once,
  // whatever the start.
  for (UINT tries = 0; tries < kLargestPickedNumber; ++tries) {
    const std::string name = FileNameFor(path, prefix_text, number);
    const std::string host = HostPath(name);
    // O_EXCL makes the test for a taken name and the creation one step, so two processes cannot
    // both claim a number; the loser gets EEXIST and moves on.
    int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      return StoreName(name, out, number);
    }
    if (errno == ENOENT || errno == ENOTDIR) return Fail(ERROR_PATH_NOT_FOUND);
    if (errno != EEXIST && errno != EISDIR) return Fail(ERROR_ACCESS_DENIED);
    number = number == kLargestPickedNumber ? 1 : number + 1;
  }
  return Fail(ERROR_FILE_EXISTS);
}
