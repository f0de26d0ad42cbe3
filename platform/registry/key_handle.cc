/*
 * Tracks live handles by pointer value, so a caller's handle is looked up in the set before it is
 * dereferenced.
 */
#include "platform/registry/key_handle.h"

#include <mutex>
#include <unordered_set>

namespace {

std::mutex table_mutex;
// Never destroyed: a handle may be closed during static destruction.
std::unordered_set<HKEY>& LiveHandles() {
  static auto* handles = new std::unordered_set<HKEY>;
  return *handles;
}

}  // namespace

HKEY NewKeyHandle(KeyRef ref) {
  HKEY key = new RegistryKeyHandle{std::move(ref)};
  std::lock_guard<std::mutex> lock(table_mutex);
  LiveHandles().insert(key);
  return key;
}

bool CopyKeyHandle(HKEY key, KeyRef* ref) {
  std::lock_guard<std::mutex> lock(table_mutex);
  if (LiveHandles().count(key) == 0) return false;
  *ref = key->ref;
  return true;
}

bool CloseKeyHandle(HKEY key) {
  {
    std::lock_guard<std::mutex> lock(table_mutex);
    // When two threads close the same handle, only the one whose erase succeeds goes on to delete
    // it.
    if (LiveHandles().erase(key) == 0) return false;
  }
  // Done outside the lock, since dropping the last reference to a hive closes its database.
  delete key;
  return true;
}

int LiveKeyHandleCount() {
  std::lock_guard<std::mutex> lock(table_mutex);
  return static_cast<int>(LiveHandles().size());
}
