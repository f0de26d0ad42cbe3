// Row-level operations on the values of a key; each runs inside a
// transaction that the caller holds. The empty name is the unnamed value.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/types.h"

struct ValueRow {
  std::string name;
  DWORD type = 0;
  std::string data;
};

// ERROR_FILE_NOT_FOUND when the key has no value of that name.
LONG FindValue(sqlite3* db, std::int64_t key, std::string_view name, ValueRow* row);
// The value at `index` in creation order; ERROR_NO_MORE_ITEMS past the end.
LONG ValueAt(sqlite3* db, std::int64_t key, DWORD index, ValueRow* row);
// Creates the value, or replaces the type and data of the existing one
// (which keeps its name and its place in the order). The same type and
// data again is no change: nothing is written, the key's time stays.
LONG StoreValue(sqlite3* db, std::int64_t key, std::string_view name, DWORD type,
                std::string_view data);
// ERROR_FILE_NOT_FOUND when there is no such value.
LONG DeleteValueRow(sqlite3* db, std::int64_t key, std::string_view name);
