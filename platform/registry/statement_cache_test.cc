// The statement cache on real connections: statements are prepared once and
// reused, never shared by two users at once, given back without a read left
// open, and used only on their own connection while a caller marks them.
#include "platform/registry/statement_cache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/registry/sqlite_statement.h"
#include "tests/support/temp_installation.h"

namespace {

// The database is a file rather than ":memory:" so that a test can open it a second time through
// path_. Table t starts with the rows 1 and 2, which the later row count relies on.
class StatementCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = installation_.Path("cache.db");
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db_), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db_, "CREATE TABLE t(x INTEGER); INSERT INTO t VALUES(1), (2);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  // sqlite3_close returns SQLITE_BUSY while a prepared statement is still open. Each cache is a
  // local of its test body and is gone by now, so this also proves that the cache finalized what
  // it kept.
  void TearDown() override { EXPECT_EQ(sqlite3_close(db_), SQLITE_OK) << "a statement is left"; }

  TempInstallation installation_;
  std::string path_;
  sqlite3* db_ = nullptr;
};

TEST_F(StatementCacheTest, AStatementIsPreparedOnceAndNeverHandedToTwoUsers) {
  StatementCache cache(db_);
  int result = -1;
  sqlite3_stmt* first = cache.Take("SELECT x FROM t WHERE x = ?1", &result);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(result, SQLITE_OK);
  // The first statement is still out, so the same text has to be prepared a second time.
  sqlite3_stmt* second = cache.Take("SELECT x FROM t WHERE x = ?1", &result);
  EXPECT_NE(second, first) << "one statement for two users at once";
  cache.Give(second);
  cache.Give(first);
  // Both copies of the one text are kept, so two idle statements are expected rather than one.
  EXPECT_EQ(cache.idle_count(), 2u);
  sqlite3_stmt* again = cache.Take("SELECT x FROM t WHERE x = ?1", &result);
  EXPECT_TRUE(again == first || again == second);
  EXPECT_EQ(sqlite3_bind_parameter_count(again), 1);
  EXPECT_EQ(sqlite3_step(again), SQLITE_DONE) << "the binding was not cleared";  // NULL = no row
  cache.Give(again);

  // A text that cannot be prepared gives null, and its SQLite code replaces the SQLITE_OK left in
  // result.
  EXPECT_EQ(cache.Take("SELECT nothing FROM nowhere", &result), nullptr);
  EXPECT_EQ(result, SQLITE_ERROR);
}

TEST_F(StatementCacheTest, AStatementGivenBackMidReadHoldsNoLock) {
  StatementCache cache(db_);
  int result = -1;
  sqlite3_stmt* read = cache.Take("SELECT x FROM t", &result);
  // Stopping at the first of two rows keeps the read open, and with it a shared lock on the file,
  // until the statement is reset.
  ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
  cache.Give(read);
  // Another connection may write at once: no shared lock is left behind.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "INSERT INTO t VALUES(3)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
}

TEST_F(StatementCacheTest, ExecGivesWhatSqliteExecGives) {
  // The same steps on a twin database through sqlite3_exec judge Exec, each
  // statement run more than once so that kept statements run again.
  sqlite3* twin = nullptr;
  ASSERT_EQ(sqlite3_open(installation_.Path("twin.db").c_str(), &twin), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(twin, "CREATE TABLE t(x INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
  StatementCache cache(db_);
  // The list mixes steps that work with steps that fail. The second BEGIN is refused inside a
  // transaction; ROLLBACK TO s undoes the insert but keeps the savepoint, so the first RELEASE
  // works and the second fails; the second COMMIT and the ROLLBACK after it find no transaction.
  // It ends outside a transaction, so round 1 starts in the same state as round 0.
  const char* const kSteps[] = {
      "BEGIN",       "BEGIN",      "SAVEPOINT s", "INSERT INTO t VALUES(5)", "ROLLBACK TO s",
      "RELEASE s",   "RELEASE s",  "COMMIT",      "COMMIT",
      "ROLLBACK",    "BEGIN IMMEDIATE",           "SELECT x FROM t",         "COMMIT",
      "NOT SQL",     "SELECT x FROM nowhere",     "BEGIN",                   "ROLLBACK",
  };
  for (int round = 0; round < 2; ++round) {
    for (const char* step : kSteps) {
      SCOPED_TRACE(testing::Message() << "round " << round << ": " << step);
      // Table t has rows in db_ but none in the twin, so for the SELECT Exec must run past the
      // rows and still return SQLITE_OK.
      EXPECT_EQ(cache.Exec(step), sqlite3_exec(twin, step, nullptr, nullptr, nullptr));
      // A matching result code could hide a transaction left open or closed by mistake; the
      // autocommit flag shows it.
      EXPECT_EQ(sqlite3_get_autocommit(db_), sqlite3_get_autocommit(twin));
    }
  }
  EXPECT_EQ(sqlite3_close(twin), SQLITE_OK);
}

TEST_F(StatementCacheTest, StatementsComeFromTheCacheOnlyOnItsConnectionWhileInUse) {
  StatementCache cache(db_);
  EXPECT_EQ(StatementCache::For(db_), nullptr);
  {
    StatementCache::InUse in_use(&cache);
    EXPECT_EQ(StatementCache::For(db_), &cache);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &other), SQLITE_OK);
    EXPECT_EQ(StatementCache::For(other), nullptr);
    {
      SqliteStatement own(other, "SELECT 1");  // prepared and finalized as before
      EXPECT_EQ(own.Step(), SQLITE_ROW);
    }
    EXPECT_EQ(sqlite3_close(other), SQLITE_OK);
    // Each count is destroyed before the next is made, so one prepared statement serves all three
    // rounds and a single idle one remains.
    for (int i = 0; i < 3; ++i) {
      SqliteStatement count(db_, "SELECT count(*) FROM t");
      ASSERT_EQ(count.Step(), SQLITE_ROW);
      EXPECT_EQ(count.Int(0), 2);
    }
    EXPECT_EQ(cache.idle_count(), 1u);
    {
      // A null mark hides the outer cache for its scope, so code inside it gets statements of its
      // own.
      StatementCache::InUse none(nullptr);
      EXPECT_EQ(StatementCache::For(db_), nullptr);
    }
    EXPECT_EQ(StatementCache::For(db_), &cache) << "the outer mark is back";
  }
  EXPECT_EQ(StatementCache::For(db_), nullptr);
}

TEST_F(StatementCacheTest, ACacheKeepsABoundedNumberOfStatements) {
  StatementCache cache(db_);
  // The 200 texts all differ, so without a limit 200 idle statements would pile up.
  for (int i = 0; i < 200; ++i) {
    int result = -1;
    const std::string sql = "SELECT " + std::to_string(i);
    cache.Give(cache.Take(sql, &result));
  }
  EXPECT_LE(cache.idle_count(), 64u);
}

}  // namespace
