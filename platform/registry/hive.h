// One open hive file: a SQLite connection guarded by a mutex, and the
// transactions that every registry call runs in.
#pragma once

#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/com/types.h"
#include "platform/registry/statement_cache.h"

class Hive : public std::enable_shared_from_this<Hive> {
 public:
  // Opens the existing, validated hive at `path`, whose stat() is `info`.
  // A read-only hive is opened with SQLITE_OPEN_READONLY and refuses
  // Write(). Damage gives ERROR_BADDB and leaves the file untouched.
  static LONG Open(const std::string& path, const struct stat& info, bool read_only,
                   std::shared_ptr<Hive>* hive);
  // Makes an empty hive file at `path` (and its folder) unless a file is
  // there already. The hive is built under a temporary name and linked into
  // place, so no process ever sees a half-made hive.
  static LONG CreateFile(const std::string& path);

  ~Hive();
  Hive(const Hive&) = delete;  // owns the connection
  Hive& operator=(const Hive&) = delete;

  const std::string& path() const { return path_; }
  bool read_only() const { return read_only_; }
  // Whether `info` (a stat() result) is the file this hive has open.
  bool IsFile(const struct stat& info) const;
  // Whether writes are allowed now: opened for writing, and the file at the
  // path is still this one and still writable.
  bool WritableNow() const;

  // Run `body` inside a transaction under the hive's lock; its result is
  // the call's result, and anything but ERROR_SUCCESS rolls back. Write()
  // takes the write lock at the start (BEGIN IMMEDIATE), waiting up to
  // kBusyTimeoutMs for other processes.
  //
  // While the calling thread holds a RegistryTransaction
  // (registry_transaction.h), the first call on a hive joins it: the hive
  // stays locked for this thread (BEGIN IMMEDIATE when it is writable) until
  // the transaction ends, and each call runs in a savepoint of it, so a
  // failed call still takes back only its own changes.
  LONG Read(const std::function<LONG(sqlite3*)>& body);
  LONG Write(const std::function<LONG(sqlite3*)>& body);

  // Ends this thread's joined transaction on the hive: COMMIT or ROLLBACK,
  // then releases the lock that joining took.
  LONG EndJoinedTransaction(bool commit);

  static constexpr int kBusyTimeoutMs = 10000;

 private:
  Hive(std::string path, const struct stat& info, bool read_only, sqlite3* db);
  LONG Run(const char* begin, bool writing, const std::function<LONG(sqlite3*)>& body);
  LONG RunJoined(bool writing, const std::function<LONG(sqlite3*)>& body);

  const std::string path_;
  const dev_t device_;
  const ino_t inode_;
  const bool read_only_;
  // Recursive: a thread that joined the hive to its transaction keeps it
  // locked across calls.
  std::recursive_mutex mutex_;
  sqlite3* const db_;  // guarded by mutex_
  // The connection's prepared statements, guarded by mutex_; finalized
  // before the connection is closed.
  std::unique_ptr<StatementCache> statements_;
  bool joined_ = false;  // guarded by mutex_: a RegistryTransaction holds it
};

// Whether the hive file may be written: some write bit in its mode (an
// installation marks a hive read-only by clearing them all, which holds
// for root too), write access for this process's effective user, and a
// writable folder for the journal.
bool HiveFileWritable(const std::string& path, const struct stat& info);
