/*
 * Copies names, value data and times into caller buffers. Names take two steps, NameFits and then
 * CopyName, which checks nothing itself; DeliverValue checks the size on its own.
 */
#include "platform/registry/registry_buffers.h"

#include <cstring>

#include "platform/com/stream.h"  // FILETIME

// Strictly less leaves room for the zero: a name of 8 characters needs *size of at least 9.
bool NameFits(const std::string& name, const DWORD* size) { return name.size() < *size; }

void CopyName(const std::string& name, LPSTR buffer, LPDWORD size) {
  std::memcpy(buffer, name.data(), name.size());
  buffer[name.size()] = '\0';
  *size = static_cast<DWORD>(name.size());
}

LONG DeliverValue(DWORD stored_type, const std::string& stored, LPDWORD type, LPBYTE data,
                  LPDWORD data_size) {
  const auto needed = static_cast<DWORD>(stored.size());
  if (type != nullptr) *type = stored_type;
  if (data == nullptr) {
    if (data_size != nullptr) *data_size = needed;
    return ERROR_SUCCESS;
  }
  // With data given, data_size must not be null.
  if (*data_size < needed) {
    *data_size = needed;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, stored.data(), stored.size());
  const bool is_string =
      stored_type == REG_SZ || stored_type == REG_EXPAND_SZ || stored_type == REG_MULTI_SZ;
  // "abc" stored as 3 bytes in a buffer of 4 gets data[3] = 0, while *data_size becomes 3.
  if (is_string && *data_size > needed && (stored.empty() || stored.back() != '\0')) {
    data[needed] = 0;
  }
  *data_size = needed;
  return ERROR_SUCCESS;
}

void StoreFileTime(std::int64_t ticks, FILETIME* time) {
  if (time == nullptr) return;
  const auto value = static_cast<std::uint64_t>(ticks);
  time->dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
  time->dwHighDateTime = static_cast<DWORD>(value >> 32);
}
