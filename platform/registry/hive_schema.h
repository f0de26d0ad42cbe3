// The hive file format: one SQLite database per hive.
//
// FORMAT DETAILS
//
//   Database header: application_id 0x56584856 ("VXHV"), user_version 1
//   (kHiveFormatVersion), rollback journal (header bytes 18 and 19 are 1;
//   a hive in WAL mode is not a hive), written only in transactions.
//
//   Table keys: one row per key.
//   | column     | type    | meaning                                               |
//   |------------|---------|-------------------------------------------------------|
//   | id         | INTEGER | key id, PRIMARY KEY AUTOINCREMENT: never reused, so a |
//   |            |         | handle to a deleted key can tell that it was deleted  |
//   | parent     | INTEGER | id of the parent key; 0 for the hive's root key       |
//   | name       | BLOB    | the name as created (ANSI bytes, no zero)             |
//   | folded     | BLOB    | the name upper-cased by the ANSI code page; lookups   |
//   |            |         | compare this, subkeys enumerate in its byte order     |
//   | class      | BLOB    | the class given at creation, often empty              |
//   | last_write | INTEGER | last change of the key or its values, FILETIME ticks  |
//   UNIQUE(parent, folded). The root key is the row id 1, parent 0, empty
//   name; it always exists.
//
//   Table vals: one row per value.
//   | column | type    | meaning                                                   |
//   |--------|---------|-----------------------------------------------------------|
//   | seq    | INTEGER | creation sequence (rowid); values enumerate in its order; |
//   |        |         | setting an existing value keeps its row and place         |
//   | key    | INTEGER | id of the key that holds the value                        |
//   | name   | BLOB    | the name as created; empty for the unnamed value          |
//   | folded | BLOB    | the name upper-cased, for lookups                         |
//   | type   | INTEGER | the registry type (REG_SZ ...), kept as given             |
//   | data   | BLOB    | the data bytes exactly as written                         |
//   UNIQUE(key, folded).
//
// A file is a hive only if its header, application_id, user_version, and
// the complete list of schema objects (tables, their automatic indexes,
// sqlite_sequence, each with its exact SQL) match, it passes SQLite's
// quick_check, and it holds the root key row. Anything else is damaged:
// ERROR_BADDB, and the file is left as it is.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/com/types.h"

constexpr std::int32_t kHiveApplicationId = 0x56584856;
constexpr std::int32_t kHiveFormatVersion = 1;
constexpr std::int64_t kRootKeyId = 1;

// Creates the schema and the root key in an empty database, in one
// transaction. ERROR_SUCCESS or the error of the failing statement.
LONG CreateHiveSchema(sqlite3* db);

// ERROR_SUCCESS when `db` is a well-formed hive; ERROR_BADDB when it is
// not; ERROR_CANTREAD (or another code) when it cannot be read at all.
// Only reads.
LONG ValidateHive(sqlite3* db);

// One schema object: type, name, table, SQL (empty for none).
using HiveSchemaRow = std::tuple<std::string, std::string, std::string, std::string>;

// The schema objects a hive has, in name order, as ValidateHive compares
// them: a fixed list, so that checking a hive makes no database of its
// own.
const std::vector<HiveSchemaRow>& ExpectedHiveSchema();
// The schema objects SQLite records for a hive CreateHiveSchema makes now
// (in memory); the tests hold it to ExpectedHiveSchema. Empty on failure.
std::vector<HiveSchemaRow> SchemaOfANewHive();

// Now as FILETIME ticks (100 ns since 1601-01-01 UTC).
std::int64_t FileTimeNow();
