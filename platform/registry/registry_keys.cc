// The key functions: open, create, close, delete, enumerate, query info.
//
// Choices where Windows leaves room or this layer differs:
// - A sub_key that starts with a backslash gives ERROR_BAD_PATHNAME (161)
//   for open, create and delete; repeated backslashes count as one.
// - sub_key null or "" opens (or "creates") the same key again, as a new
//   handle. RegDeleteKeyA with "" deletes the handle's own key; null is
//   ERROR_INVALID_PARAMETER; a predefined root cannot be deleted.
// - Creating a key needs KEY_CREATE_SUB_KEY on the parent handle only when
//   a key is actually made; RegCreateKeyExA of an existing key is an open.
// - REG_OPTION_VOLATILE keys are kept like the others.
// - On failure *result is set to null.
#include <string>
#include <vector>

#include "platform/registry/hive_schema.h"
#include "platform/registry/key_path.h"
#include "platform/registry/key_resolution.h"
#include "platform/registry/key_store.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_buffers.h"

namespace {

// The path text kept in a handle: parent path "Software" and sub_key "A\\B" give "Software\\A\\B".
// The caller's spelling goes in as it is, with its case and any repeated or trailing backslashes.
// Lookups in FindKey start from parent.id and don't read this text.
std::string ChildPath(const KeyRef& parent, LPCSTR sub_key) {
  if (sub_key == nullptr || *sub_key == '\0') return parent.path;
  return parent.path + "\\" + sub_key;
}

// Looks `names` up below `parent`: ERROR_FILE_NOT_FOUND when some key is missing.
LONG FindKey(const KeyRef& parent, const std::vector<std::string>& names, std::int64_t* id) {
  // No hive or id 0 stands for a root that has nothing stored yet. With no names the lookup
  // succeeds and hands back id 0, so callers must be ready for a successful result without a key
  // row.
  if (parent.hive == nullptr || parent.id == 0) {
    *id = parent.id;
    return names.empty() ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  }
  return parent.hive->Read([&](sqlite3* db) {
    // A handle can outlive its key, so the parent is checked in the same Read as the walk.
    // Otherwise a deleted parent could pass for one that merely lacks the subkey.
    LONG error = CheckKeyAlive(db, parent.id);
    if (error != ERROR_SUCCESS) return error;
    size_t found = 0;
    error = WalkKeyPath(db, parent.id, names, id, &found);
    // WalkKeyPath succeeds even when it stops early and tells how far it got. For "A\\B" with only
    // A present, found is 1 of 2 names, which becomes ERROR_FILE_NOT_FOUND here.
    if (error == ERROR_SUCCESS && found < names.size()) error = ERROR_FILE_NOT_FOUND;
    return error;
  });
}

// The new handle carries the parent's hive but the access that was asked for, not the parent's own
// rights.
HKEY NewHandleBelow(const KeyRef& parent, std::int64_t id, REGSAM access, LPCSTR sub_key) {
  return NewKeyHandle(KeyRef{parent.hive, id, access, ChildPath(parent, sub_key)});
}

}  // namespace

// The path is split before the handle is resolved, so a malformed sub_key is reported even if the
// handle is bad as well. Each later step runs only while error is still ERROR_SUCCESS.
LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD /*options*/, REGSAM access, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // Mapping comes first because both WantsWrite and the rights stored in the new handle must see
  // key rights, not generic ones.
  access = MapGenericRights(access);
  std::vector<std::string> names;
  LONG error = SplitKeyPath(sub_key, &names);
  KeyRef parent;
  if (error == ERROR_SUCCESS) error = ResolveKey(key, WantsWrite(access), &parent);
  std::int64_t id = 0;
  if (error == ERROR_SUCCESS) error = FindKey(parent, names, &id);
  if (error != ERROR_SUCCESS) return error;
  *result = NewHandleBelow(parent, id, access, sub_key);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD /*reserved*/, LPSTR class_name,
                     DWORD /*options*/, REGSAM access, const SECURITY_ATTRIBUTES* /*security*/,
                     PHKEY result, LPDWORD disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  access = MapGenericRights(access);
  std::vector<std::string> names;
  LONG error = SplitKeyPath(sub_key, &names);
  if (error != ERROR_SUCCESS) return error;

  // An existing key is opened.
  KeyRef parent;
  error = ResolveKey(key, WantsWrite(access), &parent);
  if (error != ERROR_SUCCESS) return error;
  std::int64_t id = 0;
  error = FindKey(parent, names, &id);
  // After a successful lookup, id 0 means an empty path on a root with nothing stored. If the
  // caller passed the predefined root itself, the code goes on to make it; if it passed a handle
  // opened on such a root, that is just opened again.
  const bool absent_root_again = names.empty() && !IsPredefinedRoot(key);
  if (error == ERROR_SUCCESS && (id != 0 || absent_root_again)) {
    if (disposition != nullptr) *disposition = REG_OPENED_EXISTING_KEY;
    *result = NewHandleBelow(parent, id, access, sub_key);
    return ERROR_SUCCESS;
  }
  // Only a missing key leads on to creation. Other errors, such as a deleted parent, end the call
  // here.
  if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) return error;

  // Otherwise it is made, in one transaction with its missing parents.
  error = ResolveKeyWithRights(key, KEY_CREATE_SUB_KEY, &parent);
  if (error != ERROR_SUCCESS) return error;
  // A new key needs a stored parent to hang from, and id 0 has none.
  if (parent.id == 0) return ERROR_ACCESS_DENIED;
  bool created = false;
  error = parent.hive->Write([&](sqlite3* db) {
    // FindKey ran in an earlier Read, so the parent may have been deleted since. The check is
    // repeated inside the Write that relies on it.
    const LONG alive = CheckKeyAlive(db, parent.id);
    if (alive != ERROR_SUCCESS) return alive;
    return CreateKeyPath(db, parent.id, names, class_name == nullptr ? "" : class_name, &id,
                         &created);
  });
  if (error != ERROR_SUCCESS) return error;
  // The flag set during the write decides, not the earlier lookup, so a key that turned up in
  // between can be reported as opened.
  if (disposition != nullptr)
    *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandleBelow(parent, id, access, sub_key);
  return ERROR_SUCCESS;
}

// Closing a root has no effect and may be repeated. Any other handle can be closed once; a second
// close gives ERROR_INVALID_HANDLE.
LONG RegCloseKey(HKEY key) {
  if (IsPredefinedRoot(key)) return ERROR_SUCCESS;
  return CloseKeyHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Works in two passes: a Read that settles which error to report, then a Write that finds the key
// again and deletes it. It uses ResolveKey rather than ResolveKeyWithRights, so it names no right
// that the handle must have.
LONG RegDeleteKeyA(HKEY key, LPCSTR sub_key) {
  if (sub_key == nullptr) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> names;
  LONG error = SplitKeyPath(sub_key, &names);
  if (error != ERROR_SUCCESS) return error;
  if (names.empty() && IsPredefinedRoot(key)) return ERROR_ACCESS_DENIED;
  // A missing key is reported before a read-only hive is.
  KeyRef parent;
  error = ResolveKey(key, false, &parent);
  std::int64_t id = 0;
  if (error == ERROR_SUCCESS) error = FindKey(parent, names, &id);
  if (error != ERROR_SUCCESS) return error;
  // Catches roots reached through an ordinary handle, for example one from
  // RegOpenKeyExA(HKEY_LOCAL_MACHINE, "") followed by a delete of "". The IsPredefinedRoot test
  // above doesn't see those.
  if (id == 0 || id == kRootKeyId) return ERROR_ACCESS_DENIED;

  error = ResolveKey(key, true, &parent);
  if (error != ERROR_SUCCESS) return error;
  return parent.hive->Write([&](sqlite3* db) {
    LONG result = CheckKeyAlive(db, parent.id);
    if (result != ERROR_SUCCESS) return result;
    size_t found = 0;
    // The id from the first pass may be stale by now, so the walk is repeated and overwrites it
    // within the transaction that deletes.
    result = WalkKeyPath(db, parent.id, names, &id, &found);
    if (result == ERROR_SUCCESS && found < names.size()) result = ERROR_FILE_NOT_FOUND;
    return result == ERROR_SUCCESS ? DeleteKeyRow(db, id) : result;
  });
}

// No position is kept between calls: index is looked up afresh each time. A caller that deletes
// subkeys while counting upwards will therefore skip some.
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved,
                   LPSTR class_name, LPDWORD class_size, FILETIME* last_write) {
  if (name == nullptr || name_size == nullptr || reserved != nullptr ||
      (class_name != nullptr && class_size == nullptr)) {
    return ERROR_INVALID_PARAMETER;
  }
  KeyRef ref;
  LONG error = ResolveKeyWithRights(key, KEY_ENUMERATE_SUB_KEYS, &ref);
  if (error != ERROR_SUCCESS) return error;
  if (ref.hive == nullptr || ref.id == 0) return ERROR_NO_MORE_ITEMS;
  SubkeyRow row;
  error = ref.hive->Read([&](sqlite3* db) {
    const LONG alive = CheckKeyAlive(db, ref.id);
    return alive == ERROR_SUCCESS ? SubkeyAt(db, ref.id, index, &row) : alive;
  });
  if (error != ERROR_SUCCESS) return error;
  // Both buffers are measured before either is filled, so ERROR_MORE_DATA leaves the names and
  // sizes as they were. The size passed in must leave room for the ending zero: a name of 5 needs
  // 6.
  if (!NameFits(row.name, name_size)) return ERROR_MORE_DATA;
  if (class_name != nullptr && !NameFits(row.class_name, class_size)) return ERROR_MORE_DATA;
  CopyName(row.name, name, name_size);
  if (class_name != nullptr) CopyName(row.class_name, class_name, class_size);
  StoreFileTime(row.last_write, last_write);
  return ERROR_SUCCESS;
}

LONG RegQueryInfoKeyA(HKEY key, LPSTR class_name, LPDWORD class_size, LPDWORD reserved,
                      LPDWORD sub_keys, LPDWORD max_sub_key_len, LPDWORD max_class_len,
                      LPDWORD values, LPDWORD max_value_name_len, LPDWORD max_value_len,
                      LPDWORD security_descriptor, FILETIME* last_write) {
  if (reserved != nullptr || (class_name != nullptr && class_size == nullptr)) {
    return ERROR_INVALID_PARAMETER;
  }
  KeyRef ref;
  LONG error = ResolveKeyWithRights(key, KEY_QUERY_VALUE, &ref);
  if (error != ERROR_SUCCESS) return error;
  KeyInfo info;
  if (ref.hive != nullptr && ref.id != 0) {
    // There is no CheckKeyAlive in this Read, so ReadKeyInfo itself has to report a deleted key.
    error = ref.hive->Read([&](sqlite3* db) { return ReadKeyInfo(db, ref.id, &info); });
    if (error != ERROR_SUCCESS) return error;
  }
  // Unlike RegEnumKeyExA, a short buffer gets the needed length back, without the ending zero: for
  // "MyClass" it is 7, and the caller must then pass at least 8.
  if (class_name != nullptr && !NameFits(info.class_name, class_size)) {
    *class_size = static_cast<DWORD>(info.class_name.size());
    return ERROR_MORE_DATA;
  }
  if (class_name != nullptr) {
    CopyName(info.class_name, class_name, class_size);
  } else if (class_size != nullptr) {
    *class_size = static_cast<DWORD>(info.class_name.size());
  }
  if (sub_keys != nullptr) *sub_keys = info.sub_keys;
  if (max_sub_key_len != nullptr) *max_sub_key_len = info.max_sub_key_length;
  if (max_class_len != nullptr) *max_class_len = info.max_class_length;
  if (values != nullptr) *values = info.values;
  if (max_value_name_len != nullptr) *max_value_name_len = info.max_value_name_length;
  if (max_value_len != nullptr) *max_value_len = info.max_value_length;
  if (security_descriptor != nullptr) *security_descriptor = 0;
  StoreFileTime(info.last_write, last_write);
  return ERROR_SUCCESS;
}

int RegOpenHandleCount() { return LiveKeyHandleCount(); }
