/*
 * Runs registry calls as SQLite transactions on one connection per hive. Read and Write both go
 * through Run, which opens and ends a transaction of its own unless the calling thread's
 * RegistryTransactionState has a depth above zero. In that case RunJoined starts a transaction
 * that outlives the call, with the mutex still held, and later calls on the hive reuse it.
 * EndJoinedTransaction must then run on the thread that joined, since it gives back that thread's
 * hold on the mutex.
 */
#include "platform/registry/hive.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "platform/registry/hive_schema.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_transaction_state.h"
#include "platform/registry/sqlite_statement.h"

namespace {

LONG ErrorFromErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOMEM:
      return ERROR_OUTOFMEMORY;
    default:
      return ERROR_CANTWRITE;
  }
}

// A bare "a.db" gives ".", "/a.db" gives "/", and "/x/a.db" gives "/x".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool HiveFileWritable(const std::string& path, const struct stat& info) {
  return (info.st_mode & 0222) != 0 && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 &&
         faccessat(AT_FDCWD, FolderOf(path).c_str(), W_OK, AT_EACCESS) == 0;
}

Hive::Hive(std::string path, const struct stat& info, bool read_only, sqlite3* db)
    : path_(std::move(path)),
      device_(info.st_dev),
      inode_(info.st_ino),
      read_only_(read_only),
      db_(db),
      statements_(std::make_unique<StatementCache>(db)) {}

Hive::~Hive() {
  // sqlite3_close refuses with SQLITE_BUSY while a prepared statement is left, and the connection
  // would leak.
  statements_.reset();
  sqlite3_close(db_);
}

LONG Hive::Open(const std::string& path, const struct stat& info, bool read_only,
                std::shared_ptr<Hive>* hive) {
  sqlite3* db = nullptr;
  const int flags = read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  const int opened = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (opened != SQLITE_OK) {
    // A failed open can still hand back a connection that has to be closed; closing null does
    // nothing.
    sqlite3_close(db);
    return ErrorFromSqlite(opened, false);
  }
  // Set before validation, so that its reads also wait for another process's lock.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  const LONG valid = ValidateHive(db);
  if (valid != ERROR_SUCCESS) {
    sqlite3_close(db);
    return valid;
  }
  hive->reset(new Hive(path, info, read_only, db));
  return ERROR_SUCCESS;
}

LONG Hive::CreateFile(const std::string& path) {
  std::error_code ignored;
  // A failure here is not reported on its own; it shows up when the open below fails.
  std::filesystem::create_directories(FolderOf(path), ignored);
  static std::atomic<unsigned> counter{0};
  // The pid keeps processes apart and the counter keeps threads apart: in process 42 the first
  // name for "/r/a" is "/r/a.new-42-1".
  const std::string temporary =
      path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  sqlite3* db = nullptr;
  int opened =
      sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  LONG error = opened == SQLITE_OK ? CreateHiveSchema(db) : ERROR_SUCCESS;
  sqlite3_close(db);
  if (opened != SQLITE_OK) {
    unlink(temporary.c_str());
    const bool folder_writable = faccessat(AT_FDCWD, FolderOf(path).c_str(), W_OK, AT_EACCESS) == 0;
    return folder_writable ? ErrorFromSqlite(opened, true) : ERROR_ACCESS_DENIED;
  }
  // Unlike rename, link never replaces an existing file. EEXIST means another creator came first,
  // and its file serves as well, so that counts as success.
  if (error == ERROR_SUCCESS && link(temporary.c_str(), path.c_str()) != 0 && errno != EEXIST) {
    error = ErrorFromErrno(errno);
  }
  unlink(temporary.c_str());
  return error;
}

bool Hive::IsFile(const struct stat& info) const {
  return info.st_dev == device_ && info.st_ino == inode_;
}

bool Hive::WritableNow() const {
  struct stat info;
  return !read_only_ && stat(path_.c_str(), &info) == 0 && IsFile(info) &&
         HiveFileWritable(path_, info);
}

LONG Hive::Read(const std::function<LONG(sqlite3*)>& body) { return Run("BEGIN", false, body); }

LONG Hive::Write(const std::function<LONG(sqlite3*)>& body) {
  if (read_only_) return ERROR_ACCESS_DENIED;
  return Run("BEGIN IMMEDIATE", true, body);
}

LONG Hive::Run(const char* begin, bool writing, const std::function<LONG(sqlite3*)>& body) {
  if (ThreadRegistryTransaction().depth > 0) return RunJoined(writing, body);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  StatementCache::InUse cached(statements_.get());
  const int begun = statements_->Exec(begin);
  if (begun != SQLITE_OK) return ErrorFromSqlite(begun, writing);
  LONG result = body(db_);
  if (result == ERROR_SUCCESS) {
    const int committed = statements_->Exec("COMMIT");
    if (committed != SQLITE_OK) result = ErrorFromSqlite(committed, writing);
  }
  // Autocommit is off only while a transaction is open. SQLite may have rolled back by itself
  // after an error, while a COMMIT that failed as busy leaves the transaction open.
  if (result != ERROR_SUCCESS && !sqlite3_get_autocommit(db_)) statements_->Exec("ROLLBACK");
  return result;
}

LONG Hive::RunJoined(bool writing, const std::function<LONG(sqlite3*)>& body) {
  RegistryTransactionState& transaction = ThreadRegistryTransaction();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  StatementCache::InUse cached(statements_.get());
  if (!joined_) {
    // A hive this process may not write joins for reading only, so that
    // the transaction never has to upgrade a read lock (which SQLite
    // refuses at once, without waiting, when another process writes).
    const int begun = statements_->Exec(read_only_ ? "BEGIN" : "BEGIN IMMEDIATE");
    if (begun != SQLITE_OK) return transaction.Fail(ErrorFromSqlite(begun, writing));
    // A second lock on top of the guard's: the count is 2 here and 1 after returning, so other
    // threads stay out between calls.
    mutex_.lock();  // held until EndJoinedTransaction
    joined_ = true;
    transaction.hives.push_back(shared_from_this());
  }
  // Without a transaction, the body's statements would each commit on their own and could not be
  // taken back.
  if (sqlite3_get_autocommit(db_)) return transaction.Fail(ERROR_CANTWRITE);  // rolled back by SQLite
  if (!writing) return body(db_);
  const int saved = statements_->Exec("SAVEPOINT registry_call");
  if (saved != SQLITE_OK) return transaction.Fail(ErrorFromSqlite(saved, true));
  const LONG result = body(db_);
  if (result != ERROR_SUCCESS) {
    // ROLLBACK TO undoes the changes but keeps the savepoint open, so the RELEASE below is needed
    // on both paths.
    statements_->Exec("ROLLBACK TO registry_call");
  }
  statements_->Exec("RELEASE registry_call");
  // If SQLite dropped the whole transaction during the call, the changes of earlier calls are gone
  // too, so the transaction fails and not just this call.
  if (sqlite3_get_autocommit(db_)) return transaction.Fail(ERROR_CANTWRITE);
  return result;
}

LONG Hive::EndJoinedTransaction(bool commit) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!joined_) return ERROR_SUCCESS;
  LONG result = ERROR_SUCCESS;
  if (commit) {
    const int committed = statements_->Exec("COMMIT");
    if (committed != SQLITE_OK) result = ErrorFromSqlite(committed, true);
  }
  // Reached with an open transaction when commit is false or the COMMIT failed; the connection
  // must not stay inside it.
  if (!sqlite3_get_autocommit(db_)) statements_->Exec("ROLLBACK");
  joined_ = false;
  mutex_.unlock();  // the hold taken when the hive joined
  return result;
}
