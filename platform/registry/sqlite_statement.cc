/*
 * Carries one SQL statement from prepare to release and maps SQLite codes to registry errors.
 * Whether a cache serves the connection is settled in the constructor, and the destructor follows
 * the same choice: give back or finalize. After a failed prepare the statement is null; Bind then
 * does nothing and Step returns the prepare's code, so a caller can chain the calls and check the
 * result once.
 */
#include "platform/registry/sqlite_statement.h"

#include "platform/registry/registry.h"
#include "platform/registry/statement_cache.h"

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql)
    : cache_(StatementCache::For(db)) {
  if (cache_ != nullptr) {
    statement_ = cache_->Take(sql, &result_);
    return;
  }
  result_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
  if (result_ != SQLITE_OK) {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
  }
}

SqliteStatement::~SqliteStatement() {
  if (cache_ != nullptr) {
    cache_->Give(statement_);
  } else {
    sqlite3_finalize(statement_);
  }
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  if (statement_ != nullptr) sqlite3_bind_int64(statement_, index, value);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view blob) {
  // A zero-length blob must not be bound as NULL: give it a valid pointer.
  static const char kEmpty = 0;
  if (statement_ != nullptr) {
    sqlite3_bind_blob64(statement_, index, blob.empty() ? &kEmpty : blob.data(), blob.size(),
                        SQLITE_TRANSIENT);
  }
  return *this;
}

int SqliteStatement::Step() {
  if (statement_ == nullptr) return result_;
  result_ = sqlite3_step(statement_);
  return result_;
}

// Reads the current row, so it is meaningful only after Step returned SQLITE_ROW.
std::int64_t SqliteStatement::Int(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::Bytes(int column) const {
  const void* data = sqlite3_column_blob(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  if (data == nullptr || size <= 0) return {};
  // Copied, because SQLite's pointer does not survive the next step or reset.
  return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

LONG ErrorFromSqlite(int result, bool writing) {
  // The low byte is the primary code: the extended code SQLITE_IOERR_READ, 266, becomes 10,
  // SQLITE_IOERR.
  switch (result & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return ERROR_SUCCESS;
    case SQLITE_NOMEM:
      return ERROR_OUTOFMEMORY;
    case SQLITE_TOOBIG:
      return ERROR_INVALID_PARAMETER;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    case SQLITE_CANTOPEN:
      return ERROR_CANTOPEN;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
      return writing ? ERROR_CANTWRITE : ERROR_CANTREAD;
    default:  // NOTADB, CORRUPT, FORMAT, SCHEMA, CONSTRAINT, MISMATCH, RANGE, ERROR...
      return ERROR_BADDB;
  }
}
