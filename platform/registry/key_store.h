// Row-level operations on the keys of a hive; each runs inside a
// transaction that the caller holds (Hive::Read or Hive::Write). Names are
// ANSI bytes; lookups compare them folded (UpperAnsi).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/types.h"

// ERROR_SUCCESS when key `id` exists, ERROR_KEY_DELETED when it is gone.
LONG CheckKeyAlive(sqlite3* db, std::int64_t id);

// Follows `names` down from key `from` as far as they exist: *id is the
// last key found and *found how many names matched.
LONG WalkKeyPath(sqlite3* db, std::int64_t from, const std::vector<std::string>& names,
                 std::int64_t* id, size_t* found);

// Creates the missing keys of `names` below `from` (the class goes to the
// new keys). *created tells whether the last key is new.
LONG CreateKeyPath(sqlite3* db, std::int64_t from, const std::vector<std::string>& names,
                   std::string_view class_name, std::int64_t* id, bool* created);

struct SubkeyRow {
  std::string name;
  std::string class_name;
  std::int64_t last_write = 0;
};

// The subkey at `index` in folded-name order; ERROR_NO_MORE_ITEMS past the end.
LONG SubkeyAt(sqlite3* db, std::int64_t parent, DWORD index, SubkeyRow* row);

struct KeyInfo {
  std::string class_name;
  std::int64_t last_write = 0;
  DWORD sub_keys = 0;
  DWORD max_sub_key_length = 0;  // characters, no zero
  DWORD max_class_length = 0;    // of the subkeys' classes
  DWORD values = 0;
  DWORD max_value_name_length = 0;
  DWORD max_value_length = 0;  // bytes
};

LONG ReadKeyInfo(sqlite3* db, std::int64_t id, KeyInfo* info);

// Deletes key `id` with its values. ERROR_ACCESS_DENIED when it has
// subkeys or is the hive's root.
LONG DeleteKeyRow(sqlite3* db, std::int64_t id);

// Records a change of the key (its last-write time).
LONG TouchKey(sqlite3* db, std::int64_t id);
