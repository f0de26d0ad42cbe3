/*
 * Reads and changes key rows, which form a tree through their parent ids, by short SQL statements
 * on the caller's connection. A path is followed one name at a time by FindChild; CreateKeyPath
 * continues where WalkKeyPath stopped. Changes to a key's children end in TouchKey on the parent.
 * Nothing here begins, commits or rolls back, so a failure halfway through several statements is
 * left to the caller's transaction.
 */
#include "platform/registry/key_store.h"

#include <algorithm>

#include "platform/codepage/codepage.h"
#include "platform/registry/hive_schema.h"
#include "platform/registry/registry.h"
#include "platform/registry/sqlite_statement.h"

namespace {

// Limits instead of wrapping: a plain cast would turn 0x100000001 into 1.
DWORD ClampToDword(std::int64_t value) {
  return static_cast<DWORD>(std::clamp<std::int64_t>(value, 0, 0xFFFFFFFF));
}

// For statements that give no rows: anything but SQLITE_DONE, even a row, is turned into an error.
LONG Done(SqliteStatement& statement, bool writing) {
  const int step = statement.Step();
  return step == SQLITE_DONE ? ERROR_SUCCESS : ErrorFromSqlite(step, writing);
}

// The name is folded the same way as the stored column, so "software" finds "Software". Rows must
// be inserted with UpperAnsi too, or they cannot be found.
LONG FindChild(sqlite3* db, std::int64_t parent, const std::string& name, std::int64_t* id) {
  SqliteStatement find(db, "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2");
  find.Bind(1, parent).Bind(2, UpperAnsi(name));
  const int step = find.Step();
  if (step == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (step != SQLITE_ROW) return ErrorFromSqlite(step, false);
  *id = find.Int(0);
  return ERROR_SUCCESS;
}

}  // namespace

LONG CheckKeyAlive(sqlite3* db, std::int64_t id) {
  SqliteStatement find(db, "SELECT 1 FROM keys WHERE id = ?1");
  find.Bind(1, id);
  const int step = find.Step();
  if (step == SQLITE_ROW) return ERROR_SUCCESS;
  return step == SQLITE_DONE ? ERROR_KEY_DELETED : ErrorFromSqlite(step, false);
}

LONG WalkKeyPath(sqlite3* db, std::int64_t from, const std::vector<std::string>& names,
                 std::int64_t* id, size_t* found) {
  *id = from;
  *found = 0;
  for (const std::string& name : names) {
    std::int64_t child = 0;
    const LONG error = FindChild(db, *id, name, &child);
    // A missing name ends the walk without an error. For Software\A\B with only Software there,
    // *found is 1 and *id is Software; callers compare *found with names.size() to tell a full
    // match.
    if (error == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) return error;
    *id = child;
    ++*found;
  }
  return ERROR_SUCCESS;
}

LONG CreateKeyPath(sqlite3* db, std::int64_t from, const std::vector<std::string>& names,
                   std::string_view class_name, std::int64_t* id, bool* created) {
  size_t found = 0;
  LONG error = WalkKeyPath(db, from, names, id, &found);
  *created = false;
  // Taken once, so all keys made by this call carry the same creation time.
  const std::int64_t now = FileTimeNow();
  // Starts at the first missing name: with 1 of 3 found, it inserts names 1 and 2, each below the
  // one before. A failed walk skips the loop, and a full match leaves *created false.
  for (size_t i = found; error == ERROR_SUCCESS && i < names.size(); ++i) {
    SqliteStatement insert(db,
                           "INSERT INTO keys(parent, name, folded, class, last_write) "
                           "VALUES(?1, ?2, ?3, ?4, ?5)");
    insert.Bind(1, *id).Bind(2, names[i]).Bind(3, UpperAnsi(names[i])).Bind(4, class_name);
    insert.Bind(5, now);
    error = Done(insert, true);
    if (error != ERROR_SUCCESS) break;
    // Must come before *id moves on to the new key. The UPDATE does not disturb
    // sqlite3_last_insert_rowid, which still gives the row inserted above.
    error = TouchKey(db, *id);  // the parent changed
    *id = sqlite3_last_insert_rowid(db);
    *created = true;
  }
  return error;
}

LONG SubkeyAt(sqlite3* db, std::int64_t parent, DWORD index, SubkeyRow* row) {
  // The offset is counted anew at each call, so a subkey added or deleted between two calls shifts
  // the later indexes.
  SqliteStatement find(db,
                       "SELECT name, class, last_write FROM keys WHERE parent = ?1 "
                       "ORDER BY folded LIMIT 1 OFFSET ?2");
  find.Bind(1, parent).Bind(2, static_cast<std::int64_t>(index));
  const int step = find.Step();
  if (step == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (step != SQLITE_ROW) return ErrorFromSqlite(step, false);
  row->name = find.Bytes(0);
  row->class_name = find.Bytes(1);
  row->last_write = find.Int(2);
  return ERROR_SUCCESS;
}

// Three separate queries; only the caller's transaction makes the counts and lengths belong to the
// same state of the hive.
LONG ReadKeyInfo(sqlite3* db, std::int64_t id, KeyInfo* info) {
  SqliteStatement key(db, "SELECT class, last_write FROM keys WHERE id = ?1");
  key.Bind(1, id);
  int step = key.Step();
  if (step == SQLITE_DONE) return ERROR_KEY_DELETED;
  if (step != SQLITE_ROW) return ErrorFromSqlite(step, false);
  info->class_name = key.Bytes(0);
  info->last_write = key.Int(1);

  // An aggregate without GROUP BY gives one row even when nothing matches, so SQLITE_DONE here is
  // a failure and not "no subkeys".
  SqliteStatement subkeys(db,
                          "SELECT count(*), max(length(name)), max(length(class)) "
                          "FROM keys WHERE parent = ?1");
  subkeys.Bind(1, id);
  if ((step = subkeys.Step()) != SQLITE_ROW) return ErrorFromSqlite(step, false);
  info->sub_keys = ClampToDword(subkeys.Int(0));
  info->max_sub_key_length = ClampToDword(subkeys.Int(1));
  info->max_class_length = ClampToDword(subkeys.Int(2));

  SqliteStatement values(db,
                         "SELECT count(*), max(length(name)), max(length(data)) "
                         "FROM vals WHERE key = ?1");
  values.Bind(1, id);
  if ((step = values.Step()) != SQLITE_ROW) return ErrorFromSqlite(step, false);
  info->values = ClampToDword(values.Int(0));
  info->max_value_name_length = ClampToDword(values.Int(1));
  info->max_value_length = ClampToDword(values.Int(2));
  return ERROR_SUCCESS;
}

// Refusals come before the first change. An id that is gone has no children, passes the first
// check and gets ERROR_KEY_DELETED from the parent lookup.
LONG DeleteKeyRow(sqlite3* db, std::int64_t id) {
  if (id == kRootKeyId) return ERROR_ACCESS_DENIED;
  SqliteStatement children(db, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
  children.Bind(1, id);
  const int step = children.Step();
  if (step == SQLITE_ROW) return ERROR_ACCESS_DENIED;
  if (step != SQLITE_DONE) return ErrorFromSqlite(step, true);

  // The parent id is stored in the row about to be deleted, so it is read now for the TouchKey at
  // the end.
  SqliteStatement parent(db, "SELECT parent FROM keys WHERE id = ?1");
  parent.Bind(1, id);
  const int found = parent.Step();
  if (found == SQLITE_DONE) return ERROR_KEY_DELETED;
  if (found != SQLITE_ROW) return ErrorFromSqlite(found, true);
  const std::int64_t parent_id = parent.Int(0);

  SqliteStatement values(db, "DELETE FROM vals WHERE key = ?1");
  values.Bind(1, id);
  LONG error = Done(values, true);
  if (error != ERROR_SUCCESS) return error;
  SqliteStatement key(db, "DELETE FROM keys WHERE id = ?1");
  key.Bind(1, id);
  error = Done(key, true);
  return error == ERROR_SUCCESS ? TouchKey(db, parent_id) : error;
}

// An UPDATE that matches no row also ends in SQLITE_DONE, so a missing id gives ERROR_SUCCESS; use
// CheckKeyAlive to learn whether a key exists.
LONG TouchKey(sqlite3* db, std::int64_t id) {
  SqliteStatement touch(db, "UPDATE keys SET last_write = ?2 WHERE id = ?1");
  touch.Bind(1, id).Bind(2, FileTimeNow());
  return Done(touch, true);
}
