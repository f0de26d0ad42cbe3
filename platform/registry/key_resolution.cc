/*
 * Fills a KeyRef (hive, key id, path, rights) for the handle a caller passes. Predefined roots
 * acquire their hive by its path at each call; other handles are copied from the handle table and,
 * for writing, must also have a hive that accepts writes now. ResolveKeyWithRights puts the check
 * of the handle's own rights in front of that.
 */
#include "platform/registry/key_resolution.h"

#include <vector>

#include "platform/fs/installation.h"
#include "platform/registry/hive_cache.h"
#include "platform/registry/hive_schema.h"
#include "platform/registry/key_store.h"

namespace {

constexpr REGSAM kGenericRead = 0x80000000;
constexpr REGSAM kGenericWrite = 0x40000000;
constexpr REGSAM kGenericExecute = 0x20000000;
constexpr REGSAM kGenericAll = 0x10000000;
constexpr REGSAM kMaximumAllowed = 0x02000000;

// HKEY_CLASSES_ROOT is this key of the machine hive.
const std::vector<std::string>& ClassesPath() {
  static const std::vector<std::string> path = {"Software", "Classes"};
  return path;
}

LONG ResolvePredefinedRoot(HKEY root, bool for_write, KeyRef* ref) {
  const bool user = root == HKEY_CURRENT_USER;
  const bool classes = root == HKEY_CLASSES_ROOT;
  ref->path = user ? "HKEY_CURRENT_USER" : classes ? "HKEY_CLASSES_ROOT" : "HKEY_LOCAL_MACHINE";
  ref->access = for_write ? KEY_ALL_ACCESS : KEY_READ;
  LONG error = AcquireHive(user ? UserHivePath() : MachineHivePath(), for_write, &ref->hive);
  // Success with a null hive is a valid result of reading; id is not set then, so callers test
  // ref->hive first.
  if (error != ERROR_SUCCESS || ref->hive == nullptr) return error;
  ref->id = kRootKeyId;
  if (!classes) return ERROR_SUCCESS;
  if (for_write) {
    return ref->hive->Write([&](sqlite3* db) {
      bool created = false;
      return CreateKeyPath(db, kRootKeyId, ClassesPath(), "", &ref->id, &created);
    });
  }
  return ref->hive->Read([&](sqlite3* db) {
    size_t found = 0;
    const LONG walked = WalkKeyPath(db, kRootKeyId, ClassesPath(), &ref->id, &found);
    // The walk leaves id at the last key found. With Software present but not Classes that is
    // Software, whose subkeys would then pass for classes.
    if (found < ClassesPath().size()) ref->id = 0;  // not made yet: an empty root
    return walked;
  });
}

}  // namespace

// Generic bits are replaced, specific ones kept: 0x80000000 | 0x40000000 gives KEY_READ |
// KEY_WRITE = 0x2001F. Maximum allowed becomes KEY_ALL_ACCESS and so counts as a wish to write.
REGSAM MapGenericRights(REGSAM access) {
  REGSAM mapped =
      access & ~(kGenericRead | kGenericWrite | kGenericExecute | kGenericAll | kMaximumAllowed);
  if (access & (kGenericRead | kGenericExecute)) mapped |= KEY_READ;
  if (access & kGenericWrite) mapped |= KEY_WRITE;
  if (access & (kGenericAll | kMaximumAllowed)) mapped |= KEY_ALL_ACCESS;
  return mapped;
}

bool IsPredefinedRoot(HKEY key) {
  return key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT;
}

LONG ResolveKey(HKEY key, bool for_write, KeyRef* ref) {
  if (IsPredefinedRoot(key)) return ResolvePredefinedRoot(key, for_write, ref);
  if (!CopyKeyHandle(key, ref)) return ERROR_INVALID_HANDLE;
  if (!for_write) return ERROR_SUCCESS;
  if (ref->hive == nullptr) return ERROR_ACCESS_DENIED;  // opened on an absent hive, for reading
  if (!ref->hive->read_only()) {
    // The file's mode may have changed since the hive was opened, so this is asked at each write.
    return ref->hive->WritableNow() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
  }
  // Opened while the hive was read-only: find a writable connection to the same file.
  std::shared_ptr<Hive> writable;
  const LONG error = AcquireHive(ref->hive->path(), true, &writable);
  if (error != ERROR_SUCCESS) return error;
  struct stat info;
  // Key ids mean something only within one file, so the id in ref may move to the new connection
  // only if both have the same file.
  if (stat(writable->path().c_str(), &info) != 0 || !ref->hive->IsFile(info)) {
    return ERROR_KEY_DELETED;  // the hive file was replaced: its keys are gone
  }
  ref->hive = writable;
  return ERROR_SUCCESS;
}

LONG ResolveKeyWithRights(HKEY key, REGSAM needed, KeyRef* ref) {
  const bool for_write = WantsWrite(needed);
  if (!IsPredefinedRoot(key)) {
    // Resolving for reading first lets a handle without the right fail before a writable
    // connection is sought. Predefined roots skip this, as their rights follow from for_write.
    const LONG error = ResolveKey(key, false, ref);
    if (error != ERROR_SUCCESS) return error;
    if ((ref->access & needed) != needed) return ERROR_ACCESS_DENIED;
    if (!for_write) return ERROR_SUCCESS;
  }
  return ResolveKey(key, for_write, ref);
}
