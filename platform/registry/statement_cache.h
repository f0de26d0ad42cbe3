// The prepared statements of one hive's connection, kept between registry
// calls: a call runs a few short statements, and preparing them again each
// time costs more than running them.
//
// A SqliteStatement made on the connection of the cache that the calling
// thread has in use (StatementCache::InUse) takes a statement from the cache
// and gives it back, reset and with its bindings cleared, when it is
// destroyed; statements on other connections are prepared and finalized as
// before. Not thread-safe: a cache is used only under the lock of its
// connection (Hive's mutex), which InUse spans.
#pragma once

#include <sqlite3.h>

#include <map>
#include <string_view>

class StatementCache {
 public:
  explicit StatementCache(sqlite3* db) : db_(db) {}
  // Finalizes every statement it keeps; before the connection is closed.
  // A statement still taken is the taker's to give back before that.
  ~StatementCache();
  StatementCache(const StatementCache&) = delete;  // owns the statements
  StatementCache& operator=(const StatementCache&) = delete;

  sqlite3* db() const { return db_; }
  // The statements kept, none of them taken.
  std::size_t idle_count() const { return idle_.size(); }

  // A statement for `sql`: a kept one, or a new one (SQLITE_OK in *result,
  // else the prepare's code and null). The caller gives it back with Give.
  sqlite3_stmt* Take(std::string_view sql, int* result);
  // Resets `statement` (one that Take gave) and keeps it for the next Take
  // of its SQL (or finalizes it when the cache is full).
  void Give(sqlite3_stmt* statement);

  // Runs `sql` (one statement without results, such as BEGIN or COMMIT)
  // as sqlite3_exec would, through the cache; its result code.
  int Exec(std::string_view sql);

  // Marks the cache the calling thread uses for its connection while the
  // object lives (the previous one, if any, again after).
  class InUse {
   public:
    explicit InUse(StatementCache* cache);
    ~InUse();
    InUse(const InUse&) = delete;  // restores the thread's state once
    InUse& operator=(const InUse&) = delete;

   private:
    StatementCache* previous_;
  };

  // The calling thread's cache for `db`, or null.
  static StatementCache* For(sqlite3* db);

 private:
  sqlite3* const db_;
  // Idle statements by their SQL (the text each statement keeps, so the
  // key lives as long as its entry); a statement in use is not here, so a
  // second user of the same SQL gets one of its own.
  std::multimap<std::string_view, sqlite3_stmt*> idle_;
};
