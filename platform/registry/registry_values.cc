// The value functions: query, set, enumerate, delete. A null or empty
// value name is the key's unnamed value.
#include <string>
#include <string_view>

#include "platform/registry/key_path.h"
#include "platform/registry/key_resolution.h"
#include "platform/registry/key_store.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_buffers.h"
#include "platform/registry/value_store.h"

namespace {

// Null and "" both become an empty view and so name the same value. The view borrows the caller's
// string and must not outlive the call.
std::string_view NameOf(LPCSTR value_name) {
  return value_name == nullptr ? std::string_view() : std::string_view(value_name);
}

// Runs `body` on the live key of `ref` in a read transaction.
template <typename Body>
LONG ReadLiveKey(const KeyRef& ref, Body body) {
  // The key is checked in the same transaction that runs `body`, so it cannot be deleted between
  // the two. For a dead key the check's error is returned and `body` does not run.
  return ref.hive->Read([&](sqlite3* db) {
    const LONG alive = CheckKeyAlive(db, ref.id);
    return alive == ERROR_SUCCESS ? body(db) : alive;
  });
}

// Does for writing what ReadLiveKey does for reading, but also turns away a reference without a
// hive or key id. The read functions test for that themselves, because each answers it with a
// different code.
template <typename Body>
LONG WriteLiveKey(const KeyRef& ref, Body body) {
  if (ref.hive == nullptr || ref.id == 0) return ERROR_ACCESS_DENIED;
  return ref.hive->Write([&](sqlite3* db) {
    const LONG alive = CheckKeyAlive(db, ref.id);
    return alive == ERROR_SUCCESS ? body(db) : alive;
  });
}

}  // namespace

LONG RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD data_size) {
  // A null `data` with a null `data_size` is allowed: the call then only tells whether the value
  // exists.
  if (reserved != nullptr || (data != nullptr && data_size == nullptr)) {
    return ERROR_INVALID_PARAMETER;
  }
  KeyRef ref;
  LONG error = ResolveKeyWithRights(key, KEY_QUERY_VALUE, &ref);
  if (error != ERROR_SUCCESS) return error;
  // Must come before ReadLiveKey, which uses ref.hive unchecked.
  if (ref.hive == nullptr || ref.id == 0) return ERROR_FILE_NOT_FOUND;
  ValueRow row;
  error = ReadLiveKey(ref,
                      [&](sqlite3* db) { return FindValue(db, ref.id, NameOf(value_name), &row); });
  if (error != ERROR_SUCCESS) return error;
  return DeliverValue(row.type, row.data, type, data, data_size);
}

LONG RegSetValueExA(HKEY key, LPCSTR value_name, DWORD /*reserved*/, DWORD type, const BYTE* data,
                    DWORD data_size) {
  // Null data with size 0 passes and stores an empty value.
  if (data == nullptr && data_size != 0) return ERROR_INVALID_PARAMETER;
  const std::string_view name = NameOf(value_name);
  if (name.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  KeyRef ref;
  const LONG error = ResolveKeyWithRights(key, KEY_SET_VALUE, &ref);
  if (error != ERROR_SUCCESS) return error;
  const std::string_view bytes(reinterpret_cast<const char*>(data), data_size);
  return WriteLiveKey(ref, [&](sqlite3* db) { return StoreValue(db, ref.id, name, type, bytes); });
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved,
                   LPDWORD type, LPBYTE data, LPDWORD data_size) {
  if (name == nullptr || name_size == nullptr || reserved != nullptr ||
      (data != nullptr && data_size == nullptr)) {
    return ERROR_INVALID_PARAMETER;
  }
  KeyRef ref;
  LONG error = ResolveKeyWithRights(key, KEY_QUERY_VALUE, &ref);
  if (error != ERROR_SUCCESS) return error;
  // Such a key has no values to list, so the enumeration ends at once instead of failing.
  if (ref.hive == nullptr || ref.id == 0) return ERROR_NO_MORE_ITEMS;
  ValueRow row;
  error = ReadLiveKey(ref, [&](sqlite3* db) { return ValueAt(db, ref.id, index, &row); });
  if (error != ERROR_SUCCESS) return error;
  // The name is tested first, so a short name buffer leaves the type and data outputs untouched.
  // "Name4" needs 6 bytes with its zero; a size of 5 gives ERROR_MORE_DATA.
  if (!NameFits(row.name, name_size)) return ERROR_MORE_DATA;
  CopyName(row.name, name, name_size);
  // This can still return ERROR_MORE_DATA after the name was copied. By then *name_size holds the
  // length without the zero, 5 for "Name4", so a caller that retries must set it to the buffer
  // size again.
  return DeliverValue(row.type, row.data, type, data, data_size);
}

LONG RegDeleteValueA(HKEY key, LPCSTR value_name) {
  KeyRef ref;
  // Deleting asks for the same right as setting, KEY_SET_VALUE.
  const LONG error = ResolveKeyWithRights(key, KEY_SET_VALUE, &ref);
  if (error != ERROR_SUCCESS) return error;
  return WriteLiveKey(ref,
                      [&](sqlite3* db) { return DeleteValueRow(db, ref.id, NameOf(value_name)); });
}
