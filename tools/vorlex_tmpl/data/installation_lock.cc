#include "tools/vorlex_tmpl/data/installation_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/fs/installation.h"

namespace {

std::string LockPath() { return InstallationFolder() + "/install.lock"; }

}  // namespace

InstallationLock::~InstallationLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

bool InstallationLock::Acquire(Mode mode, std::string* error) {
  const std::string path = LockPath();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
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

bool HoldInstallationForReading(std::string* error) {
  static InstallationLock* held = nullptr;  // kept until the process ends
  if (held != nullptr) return true;
  auto lock = new InstallationLock;
  if (!lock->Acquire(InstallationLock::Mode::kShared, error)) {
    delete lock;
    return false;
  }
  struct stat info {};
  if (::lstat(InterruptedInstallMarkerPath().c_str(), &info) == 0) {
    delete lock;
    *error = "an interrupted `vorlex-tmpl install --demo --force` left the installation's data "
             "half replaced (" +
             InterruptedInstallMarkerPath() + "); run it again to finish it";
    return false;
  }
  held = lock;
  return true;
}
