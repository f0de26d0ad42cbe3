// The installation's data (the template store and the data files below
// "TDX") change as one: a writer (install --demo, store import) holds the
// lock file "<installation>/install.lock" exclusively while it replaces
// them, and every command that reads them for an analysis holds it shared
// for its whole run, so a reader sees the data before a writer or after it,
// never a mix. Both wait a bounded time (kInstallationLockWaitMs) for the
// other side.
//
// An install --demo --force that replaces a user's data also leaves the
// marker "<installation>/demo-install.pending" from just before its first
// visible change until it is done: a kill on the way leaves it behind, and
// the next install finishes the job. The marker names a digest of the store
// the install writes: readers that find the store still different know that
// nothing they read has changed yet (the data files are renamed into place
// only after the store); otherwise they refuse the half-replaced data.
#pragma once

#include <string>

#include "template_store/store_content.h"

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
// Writes the marker (synced) for an install that will write `new_store`,
// or, with null, leaves the store as it is. False with a message printed.
bool MarkInstallPending(const StoreContent* new_store);
void ClearInstallPending();

// For the commands that read the installation's data for an analysis:
// holds the lock shared until the process ends; false with *error when it
// cannot.
bool HoldInstallationForReading(std::string* error);
// False with *error when an interrupted install left the data that goes
// with `store` (as just read) half replaced.
bool CheckNoInterruptedInstall(const StoreContent& store, std::string* error);
