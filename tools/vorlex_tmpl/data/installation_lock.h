// The installation's data (the template store and the data files below
// "TDX") change as one: a writer (install --demo, store import) holds the
// lock file "<installation>/install.lock" exclusively while it replaces
// them, and every command that reads them for an analysis holds it shared
// for its whole run, so a reader sees the data before a writer or after it,
// never a mix. Both wait a bounded time (kInstallationLockWaitMs) for the
// other side.
//
// An install --demo --force that replaces a user's data also leaves the
// marker "<installation>/demo-install.pending" until it is done: a kill on
// the way leaves it behind, readers then refuse the half-replaced data, and
// the next install finishes the job.
#pragma once

#include <string>

constexpr int kInstallationLockWaitMs = 30000;

class InstallationLock {
 public:
  enum class Mode { kShared, kExclusive };

  InstallationLock() = default;
  ~InstallationLock();
  InstallationLock(const InstallationLock&) = delete;  // owns the lock
  InstallationLock& operator=(const InstallationLock&) = delete;

  // Waits up to kInstallationLockWaitMs. False with *error when the wait
  // runs out or the lock file cannot be made. A reader of an installation
  // where it may not make the lock file goes on without the lock (no one
  // without write access to the folder can change the data either).
  bool Acquire(Mode mode, std::string* error);

 private:
  int fd_ = -1;
};

std::string InterruptedInstallMarkerPath();

// For the commands that read the installation's data for an analysis:
// holds the lock shared until the process ends; false with *error when it
// cannot, or when an interrupted install left the data half replaced.
bool HoldInstallationForReading(std::string* error);
