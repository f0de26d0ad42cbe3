/*
 * Coordinates readers and writers of the installation through flock on one lock file, and records
 * an unfinished forced install in a marker file. The lock orders processes that run at the same
 * time; the marker outlives a killed process, whose lock the kernel drops. A reader takes the
 * shared lock, reads the store and then passes it to CheckNoInterruptedInstall, which compares its
 * digest with the one that MarkInstallPending wrote.
 */
#include "tools/vorlex_tmpl/data/installation_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/fs/atomic_file.h"
#include "platform/fs/installation.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/data/host_file.h"
#include "tools/vorlex_tmpl/data/store_json.h"

namespace {

std::string LockPath() { return InstallationFolder() + "/install.lock"; }

constexpr char kMarkerText[] = "install --demo --force was interrupted; run it again\n";

// FNV-1a of the store's JSON form, in hex: the same content gives the same
// digest in every run of the program.
std::string StoreDigest(const StoreContent& store) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const unsigned char byte : StoreContentToJson(store)) {
    hash = (hash ^ byte) * 0x100000001b3u;
  }
  // Sixteen hex digits and the terminating NUL. The zero padding keeps the length at 16, which
  // CheckNoInterruptedInstall needs to recognize a digest.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace

InstallationLock::~InstallationLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

bool InstallationLock::Acquire(Mode mode, std::string* error) {
  const std::string path = LockPath();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A reader that may not write can still lock an existing file through a read-only descriptor.
  // Without one it succeeds with fd_ at -1, and the destructor has nothing to close.
  if (fd_ < 0 && mode == Mode::kShared) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return errno == ENOENT || errno == EACCES || errno == EROFS;
  }
  if (fd_ < 0) {
    *error = "cannot make the lock file " + path + ": " + std::strerror(errno);
    return false;
  }
  // flock has no time-out of its own: ask without blocking, a little apart.
  const int operation = (mode == Mode::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  // The steady clock keeps the limit independent of changes to the system time.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kInstallationLockWaitMs);
  while (::flock(fd_, operation) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
      *error = "the installation is busy: another vorlex-tmpl kept " + path + " locked for over " +
               std::to_string(kInstallationLockWaitMs / 1000) + " s";
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string InterruptedInstallMarkerPath() {
  return InstallationFolder() + "/demo-install.pending";
}

bool MarkInstallPending(const StoreContent* new_store) {
  // With null the line is "store -", too short for a digest, so CheckNoInterruptedInstall refuses
  // the data as long as the marker exists.
  const std::string store_line = "store " + (new_store ? StoreDigest(*new_store) : "-") + "\n";
  const AtomicWriteResult written =
      WriteFileAtomically(InterruptedInstallMarkerPath(), kMarkerText + store_line);
  if (!written.ok) PrintError(written.error);
  return written.ok;
}

void ClearInstallPending() {
  if (::unlink(InterruptedInstallMarkerPath().c_str()) == 0) {
    SyncParentFolder(InterruptedInstallMarkerPath());
  }
}

bool HoldInstallationForReading(std::string* error) {
  // Not deleted after success, because the destructor would drop the lock; a later call finds it
  // set and does not lock again.
  static InstallationLock* held = nullptr;  // kept until the process ends
  if (held != nullptr) return true;
  auto lock = new InstallationLock;
  if (!lock->Acquire(InstallationLock::Mode::kShared, error)) {
    delete lock;
    return false;
  }
  held = lock;
  return true;
}

bool CheckNoInterruptedInstall(const StoreContent& store, std::string* error) {
  const std::string marker = InterruptedInstallMarkerPath();
  struct stat info {};
  if (::lstat(marker.c_str(), &info) != 0) return true;
  std::string text, ignored;
  if (ReadHostFile(marker, &text, &ignored, 4096)) {
    // The newline ties the match to the start of a line. The match is 7 characters long, so the
    // digest begins at line + 7; a marker without that line gives an empty digest and leads to the
    // refusal.
    const std::size_t line = text.find("\nstore ");
    const std::string digest = line == std::string::npos ? "" : text.substr(line + 7, 16);
    // The store is written before the data files: while it is not yet the
    // new one, nothing a reader uses has changed.
    if (digest.size() == 16 && digest != StoreDigest(store)) return true;
  }
  *error = "an interrupted `vorlex-tmpl install --demo --force` left the installation's data "
           "half replaced (" + marker + "); run it again to finish it";
  return false;
}
