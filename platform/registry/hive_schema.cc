#include "platform/registry/hive_schema.h"

#include <chrono>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/sqlite_statement.h"

namespace {

// ExpectedHiveSchema refers to these by position, 0 for keys and 1 for vals. Even a change of
// spacing makes existing hive files fail validation.
constexpr const char* kSchemaStatements[] = {
    "CREATE TABLE keys("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "parent INTEGER NOT NULL, "
    "name BLOB NOT NULL, "
    "folded BLOB NOT NULL, "
    "class BLOB NOT NULL, "
    "last_write INTEGER NOT NULL, "
    "UNIQUE(parent, folded))",
    "CREATE TABLE vals("
    "seq INTEGER PRIMARY KEY, "
    "key INTEGER NOT NULL, "
    "name BLOB NOT NULL, "
    "folded BLOB NOT NULL, "
    "type INTEGER NOT NULL, "
    "data BLOB NOT NULL, "
    "UNIQUE(key, folded))",
};

// Sorting by name makes the order independent of how the objects were created, so the rows compare
// directly with the fixed list.
LONG ReadSchema(sqlite3* db, std::vector<HiveSchemaRow>* rows) {
  SqliteStatement query(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name");
  int step;
  while ((step = query.Step()) == SQLITE_ROW) {
    rows->emplace_back(query.Bytes(0), query.Bytes(1), query.Bytes(2), query.Bytes(3));
  }
  return step == SQLITE_DONE ? ERROR_SUCCESS : ErrorFromSqlite(step, false);
}

LONG Execute(sqlite3* db, const char* sql) {
  return ErrorFromSqlite(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), true);
}

LONG ReadPragma(sqlite3* db, const char* sql, std::int64_t* value) {
  SqliteStatement query(db, sql);
  const int step = query.Step();
  if (step != SQLITE_ROW) return ErrorFromSqlite(step, false);
  *value = query.Int(0);
  return ERROR_SUCCESS;
}

LONG CheckHeader(sqlite3* db) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
      file == nullptr || file->pMethods == nullptr) {
    return ERROR_CANTREAD;
  }
  // Read through SQLite's own descriptor: opening and closing another one
  // would drop this process's POSIX locks on the file.
  unsigned char header[100];
  const int read = file->pMethods->xRead(file, header, sizeof header, 0);
  // A file shorter than the 100-byte header, such as an empty one, is damaged rather than
  // unreadable.
  if (read == SQLITE_IOERR_SHORT_READ) return ERROR_BADDB;
  if (read != SQLITE_OK) return ERROR_CANTREAD;
  // The 16 bytes are the 15 characters and the literal's terminating zero, which is part of the
  // signature.
  if (std::memcmp(header, "SQLite format 3", 16) != 0) return ERROR_BADDB;
  if (header[18] != 1 || header[19] != 1) return ERROR_BADDB;
  return ERROR_SUCCESS;
}

}  // namespace

LONG CreateHiveSchema(sqlite3* db) {
  LONG error = Execute(db, "BEGIN IMMEDIATE");
  if (error != ERROR_SUCCESS) return error;
  const std::string pragmas = "PRAGMA application_id = " + std::to_string(kHiveApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(kHiveFormatVersion);
  error = Execute(db, pragmas.c_str());
  for (const char* statement : kSchemaStatements) {
    // After the first failure the remaining statements are skipped and that error is kept.
    if (error == ERROR_SUCCESS) error = Execute(db, statement);
  }
  if (error == ERROR_SUCCESS) {
    SqliteStatement root(db,
                         "INSERT INTO keys(id, parent, name, folded, class, last_write) "
                         "VALUES(?1, 0, x'', x'', x'', ?2)");
    // AUTOINCREMENT also records an id given explicitly, so the next key gets 2. Ids start at 1,
    // which leaves 0 free to mean "no parent".
    root.Bind(1, kRootKeyId).Bind(2, FileTimeNow());
    const int step = root.Step();
    if (step != SQLITE_DONE) error = ErrorFromSqlite(step, true);
  }
  if (error == ERROR_SUCCESS) error = Execute(db, "COMMIT");
  // The result is ignored: SQLite may already have ended the transaction, and the first error is
  // the one to report.
  if (error != ERROR_SUCCESS) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return error;
}

LONG ValidateHive(sqlite3* db) {
  LONG error = CheckHeader(db);
  if (error != ERROR_SUCCESS) return error;
  std::int64_t application_id = 0, version = 0;
  if ((error = ReadPragma(db, "PRAGMA application_id", &application_id)) != ERROR_SUCCESS ||
      (error = ReadPragma(db, "PRAGMA user_version", &version)) != ERROR_SUCCESS) {
    return error;
  }
  if (application_id != kHiveApplicationId || version != kHiveFormatVersion) return ERROR_BADDB;

  std::vector<HiveSchemaRow> schema;
  if ((error = ReadSchema(db, &schema)) != ERROR_SUCCESS) return error;
  // This must come before the root query below, which needs the keys table and its columns to
  // exist.
  if (schema != ExpectedHiveSchema()) return ERROR_BADDB;

  {
    SqliteStatement check(db, "PRAGMA quick_check");
    const int step = check.Step();
    if (step != SQLITE_ROW) return ErrorFromSqlite(step, false);
    // quick_check gives a single row "ok" for a sound database and otherwise rows describing
    // problems, so the first row decides.
    if (check.Bytes(0) != "ok") return ERROR_BADDB;
  }
  SqliteStatement root(db, "SELECT parent FROM keys WHERE id = ?1");
  root.Bind(1, kRootKeyId);
  const int step = root.Step();
  // No row means that the root key is missing, which is damage and not a read error.
  if (step == SQLITE_DONE) return ERROR_BADDB;
  if (step != SQLITE_ROW) return ErrorFromSqlite(step, false);
  return root.Int(0) == 0 ? ERROR_SUCCESS : ERROR_BADDB;
}

const std::vector<HiveSchemaRow>& ExpectedHiveSchema() {
  // Ordered by name as ReadSchema reads them: the automatic indexes of the
  // UNIQUE constraints have no SQL, sqlite_sequence is the table that
  // AUTOINCREMENT makes, in the form SQLite writes it.
  static const std::vector<HiveSchemaRow> rows = {
      {"table", "keys", "keys", kSchemaStatements[0]},
      {"index", "sqlite_autoindex_keys_1", "keys", ""},
      {"index", "sqlite_autoindex_vals_1", "vals", ""},
      {"table", "sqlite_sequence", "sqlite_sequence", "CREATE TABLE sqlite_sequence(name,seq)"},
      {"table", "vals", "vals", kSchemaStatements[1]},
  };
  return rows;
}

std::vector<HiveSchemaRow> SchemaOfANewHive() {
  std::vector<HiveSchemaRow> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
          SQLITE_OK &&
      CreateHiveSchema(db) == ERROR_SUCCESS) {
    ReadSchema(db, &rows);
  }
  sqlite3_close(db);
  return rows;
}

std::int64_t FileTimeNow() {
  // The gap is 11644473600 seconds, at 10000000 ticks each. One second after the start of 1970
  // therefore gives 116444736010000000.
  constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000;
  const auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
  return kTicksFrom1601To1970 +
         std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970).count() / 100;
}
