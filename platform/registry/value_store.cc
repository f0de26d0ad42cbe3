/*
 * Reads and writes the rows of the vals table, found by key and upper-cased name, so that lookups
 * ignore case while the name column keeps its spelling. Both reads end in ReadRow, which turns
 * SQLite's step result into a registry code. StoreValue looks through FindValue first to see
 * whether a write is needed, and both writing calls reach TouchKey only after a row was really
 * written or removed.
 */
#include "platform/registry/value_store.h"

#include "platform/codepage/codepage.h"
#include "platform/registry/key_store.h"
#include "platform/registry/registry.h"
#include "platform/registry/sqlite_statement.h"

namespace {

// The caller passes in `none`, the code for an empty result, because a missing name and an index
// past the end are reported differently. The column numbers rely on both queries selecting name,
// type, data in that order, and *row is untouched unless a row was found.
LONG ReadRow(SqliteStatement& query, LONG none, ValueRow* row) {
  const int step = query.Step();
  if (step == SQLITE_DONE) return none;
  if (step != SQLITE_ROW) return ErrorFromSqlite(step, false);
  row->name = query.Bytes(0);
  row->type = static_cast<DWORD>(query.Int(1));
  row->data = query.Bytes(2);
  return ERROR_SUCCESS;
}

}  // namespace

LONG FindValue(sqlite3* db, std::int64_t key, std::string_view name, ValueRow* row) {
  SqliteStatement query(db, "SELECT name, type, data FROM vals WHERE key = ?1 AND folded = ?2");
  query.Bind(1, key).Bind(2, UpperAnsi(name));
  return ReadRow(query, ERROR_FILE_NOT_FOUND, row);
}

LONG ValueAt(sqlite3* db, std::int64_t key, DWORD index, ValueRow* row) {
  SqliteStatement query(db,
                        "SELECT name, type, data FROM vals WHERE key = ?1 "
                        "ORDER BY seq LIMIT 1 OFFSET ?2");
  query.Bind(1, key).Bind(2, static_cast<std::int64_t>(index));
  return ReadRow(query, ERROR_NO_MORE_ITEMS, row);
}

LONG StoreValue(sqlite3* db, std::int64_t key, std::string_view name, DWORD type,
                std::string_view data) {
  // Setting what is there already writes nothing, so that repeating a
  // registration leaves the hive file as it was.
  ValueRow current;
  const LONG found = FindValue(db, key, name, &current);
  if (found == ERROR_SUCCESS && current.type == type && current.data == data) {
    return ERROR_SUCCESS;
  }
  // Not found is the normal way to a new value; any other code means the read itself failed, and
  // nothing may be written after it.
  if (found != ERROR_SUCCESS && found != ERROR_FILE_NOT_FOUND) return found;
  SqliteStatement upsert(db,
                         "INSERT INTO vals(key, name, folded, type, data) "
                         "VALUES(?1, ?2, ?3, ?4, ?5) "
                         "ON CONFLICT(key, folded) DO UPDATE SET type = ?4, data = ?5");
  upsert.Bind(1, key).Bind(2, name).Bind(3, UpperAnsi(name)).Bind(4, std::int64_t{type});
  upsert.Bind(5, data);
  const int step = upsert.Step();
  if (step != SQLITE_DONE) return ErrorFromSqlite(step, true);
  return TouchKey(db, key);
}

LONG DeleteValueRow(sqlite3* db, std::int64_t key, std::string_view name) {
  SqliteStatement remove(db, "DELETE FROM vals WHERE key = ?1 AND folded = ?2");
  remove.Bind(1, key).Bind(2, UpperAnsi(name));
  const int step = remove.Step();
  if (step != SQLITE_DONE) return ErrorFromSqlite(step, true);
  // A DELETE that matches no row also ends in SQLITE_DONE, so the change count has to tell the two
  // apart. It must be read before another write on this connection replaces it.
  if (sqlite3_changes(db) == 0) return ERROR_FILE_NOT_FOUND;
  return TouchKey(db, key);
}
