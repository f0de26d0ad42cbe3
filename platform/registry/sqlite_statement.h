// A prepared SQLite statement that finalizes itself, and the mapping of
// SQLite result codes to the registry's Win32 error codes.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/types.h"

class StatementCache;

class SqliteStatement {
 public:
  // Check ok() after construction; a failed prepare leaves result() set.
  // On the connection of the calling thread's statement cache in use
  // (statement_cache.h) the statement comes from that cache and goes back
  // to it.
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;  // owns the statement
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool ok() const { return statement_ != nullptr; }
  int result() const { return result_; }

  // Parameters count from 1. Bound blobs are copied.
  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& Bind(int index, std::string_view blob);

  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  std::int64_t Int(int column) const;
  // The column's bytes (text, blob or the text form of a number); empty for NULL.
  std::string Bytes(int column) const;

 private:
  sqlite3_stmt* statement_ = nullptr;
  int result_ = SQLITE_OK;
  StatementCache* cache_ = nullptr;
};

// Win32 error code for a failed SQLite call: damage (not a database,
// corrupt, wrong format, broken constraint) gives ERROR_BADDB; I/O and lock
// time-outs ERROR_CANTREAD or ERROR_CANTWRITE by `writing`.
LONG ErrorFromSqlite(int result, bool writing);
