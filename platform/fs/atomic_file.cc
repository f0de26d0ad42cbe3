/*
 * Replaces or creates whole files by preparing the new bytes under a temporary name and then
 * giving them the real one in a single step. WriteTemporary does the preparation for both routes.
 * Replacing goes through StageFileAtomically and then CommitStagedFile, which renames over the
 * target; creating uses link, which refuses a name already taken. Both routes end by syncing the
 * parent folder.
 */
#include "platform/fs/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A bare name gives ".", "/x" gives "/" and "a/b" gives "a", so the result can be opened as a
// folder.
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

AtomicWriteResult Failure(const std::string& what, const std::string& path, int error) {
  return {false, what + " " + path + ": " + std::strerror(error)};
}

// write may take only part of the buffer: if it takes 4 of 10 bytes, the loop goes round again
// with the last 6.
bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      // A signal that arrives before any byte is written is no failure; the same bytes are tried
      // again.
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

bool SyncParentFolder(const std::string& path) {
  const int fd = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

namespace {

// Writes `content` to a new uniquely named temporary file beside `path`,
// synced and closed; *temporary names it. On failure nothing is left.
AtomicWriteResult WriteTemporary(const std::string& path, std::string_view content, mode_t mode,
                                 std::string* temporary) {
  *temporary = ParentOf(path) + "/." + NameOf(path) + ".XXXXXX";
  // mkstemp fills in the six X characters in place, so *temporary then holds the real name that
  // unlink needs.
  const int fd = ::mkstemp(temporary->data());
  if (fd < 0) return Failure("cannot create a temporary file for", path, errno);
  AtomicWriteResult result;
  // mkstemp creates the file with mode 0600; fchmod then sets the wanted bits exactly, since the
  // umask does not apply to it.
  if (::fchmod(fd, mode) != 0) {
    result = Failure("cannot set the mode of", *temporary, errno);
  } else if (!WriteAll(fd, content)) {
    result = Failure("cannot write", *temporary, errno);
  } else if (::fsync(fd) != 0) {
    result = Failure("cannot sync", *temporary, errno);
  }
  if (::close(fd) != 0 && result.ok) result = Failure("cannot close", *temporary, errno);
  if (!result.ok) ::unlink(temporary->c_str());
  return result;
}

}  // namespace

AtomicWriteResult StageFileAtomically(const std::string& path, std::string_view content,
                                      std::string* staged, mode_t mode) {
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    return {false, "cannot replace " + path + ": not a regular file"};
  }
  return WriteTemporary(path, content, exists ? (existing.st_mode & 07777) : mode, staged);
}

AtomicWriteResult CommitStagedFile(const std::string& staged, const std::string& path) {
  if (::rename(staged.c_str(), path.c_str()) != 0) {
    // The message is built before unlink, which may change errno.
    const AtomicWriteResult result = Failure("cannot rename a temporary file over", path, errno);
    ::unlink(staged.c_str());
    return result;
  }
  if (!SyncParentFolder(path)) return Failure("cannot sync the folder of", path, errno);
  return {};
}

AtomicWriteResult WriteFileAtomically(const std::string& path, std::string_view content,
                                      mode_t mode) {
  std::string staged;
  const AtomicWriteResult result = StageFileAtomically(path, content, &staged, mode);
  return result.ok ? CommitStagedFile(staged, path) : result;
}

AtomicWriteResult CreateFileAtomically(const std::string& path, std::string_view content,
                                       bool* existed, mode_t mode) {
  *existed = false;
  std::string temporary;
  AtomicWriteResult result = WriteTemporary(path, content, mode, &temporary);
  if (!result.ok) return result;
  // Unlike rename, link fails with EEXIST when the name is taken. On success the file has two
  // names, and the unlink below drops only the temporary one.
  if (::link(temporary.c_str(), path.c_str()) != 0) {
    *existed = errno == EEXIST;
    result = Failure("cannot link a temporary file to", path, errno);
  }
  ::unlink(temporary.c_str());
  if (result.ok && !SyncParentFolder(path)) {
    return Failure("cannot sync the folder of", path, errno);
  }
  return result;
}
