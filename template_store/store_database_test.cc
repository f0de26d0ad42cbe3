// The database layer over real files: round trips, the missing file, and
// damaged files that every call refuses without writing them.
#include "template_store/store_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "template_store/test_store_sql.h"
#include "tests/support/temp_installation.h"

namespace {

// Drives the store's database functions over real files and compares what they read back with
// content built in memory. A test writes a StoreContent with WriteStoreContent, then brings the
// file into the state it needs with raw bytes, with SQL through RunSql or with a child process
// that ends inside a transaction. Where a call is refused, the tests look at the file or read it
// again, since the status alone would not show a stray write.
StoreContent SampleContent() {
  StoreContent content;
  content.directions.push_back(
      {7,
       "Английский-Русский",
       "en-ru",
       {{"LAW", {"LAW", "TAX"}, {{"SDBWORDS", "court\r\njudge\r\n"}, {"EMPTY", ""}}},
        {"MED", {"MED"}, {{"BIN", std::string("\0\xFF\r\n\x98", 5)}}}}});
  content.directions.push_back({3, "Немецкий-Русский", "de-ru", {}});
  return content;
}

// A file that cannot be opened gives an empty string and no failure, so equal results do not tell
// a missing file from an empty one.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes have left its buffer
// before the next call opens the file.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class StoreDatabaseTest : public ::testing::Test {
 protected:
  TempInstallation installation_;
};

TEST_F(StoreDatabaseTest, PathIsInTheInstallation) {
  EXPECT_EQ(TemplateStorePath(), installation_.Path("templates.db"));
}

TEST_F(StoreDatabaseTest, MissingFileIsAnEmptyStore) {
  // Starts filled, so the emptiness check below proves that the read cleared the old content.
  StoreContent content = SampleContent();
  EXPECT_EQ(ReadStoreContent(TemplateStorePath(), &content), StoreStatus::kOk);
  EXPECT_TRUE(content.directions.empty());
  EXPECT_EQ(WriteStoreStream(TemplateStorePath(), 7, 0, "SDBWORDS", "x"),
            StoreStatus::kNoSuchTemplate);
  // Opening a database with SQLite's default flags creates the file, so neither the read nor the
  // refused stream write may open it that way.
  EXPECT_FALSE(std::filesystem::exists(TemplateStorePath()));
}

TEST_F(StoreDatabaseTest, ContentRoundTripsInStoreOrderWithStreamBytesKept) {
  const std::string path = TemplateStorePath();
  ASSERT_EQ(WriteStoreContent(path, SampleContent()), StoreStatus::kOk);
  StoreContent read;
  ASSERT_EQ(ReadStoreContent(path, &read), StoreStatus::kOk);
  EXPECT_EQ(read, SampleContent());

  // A second write replaces everything.
  StoreContent smaller;
  // Shares no direction with the sample, so a single row left from the first write would break the
  // comparison.
  smaller.directions.push_back({9, "x", "y", {{"T", {}, {}}}});
  ASSERT_EQ(WriteStoreContent(path, smaller), StoreStatus::kOk);
  ASSERT_EQ(ReadStoreContent(path, &read), StoreStatus::kOk);
  EXPECT_EQ(read, smaller);
}

TEST_F(StoreDatabaseTest, WriteStreamAddsOrReplacesOneStream) {
  const std::string path = TemplateStorePath();
  ASSERT_EQ(WriteStoreContent(path, SampleContent()), StoreStatus::kOk);
  EXPECT_EQ(WriteStoreStream(path, 7, 0, "SDBWORDS", "a\r\n"), StoreStatus::kOk);
  // MED has no stream NEW, so this takes the adding path, while the call before it replaces. An
  // empty stream still counts as a stored one.
  EXPECT_EQ(WriteStoreStream(path, 7, 1, "NEW", ""), StoreStatus::kOk);
  StoreContent expected = SampleContent();
  expected.directions[0].templates[0].streams["SDBWORDS"] = "a\r\n";
  expected.directions[0].templates[1].streams["NEW"] = "";

  struct Miss {
    int dir_id;
    int position;
  };
  // Direction 7 has templates at 0 and 1, so 2 is just past the end and -1 before the start.
  // Direction 3 exists without templates, and 99 does not exist.
  for (const Miss miss : {Miss{7, 2}, Miss{7, -1}, Miss{3, 0}, Miss{99, 0}}) {
    SCOPED_TRACE(testing::Message() << miss.dir_id << "/" << miss.position);
    EXPECT_EQ(WriteStoreStream(path, miss.dir_id, miss.position, "SDBWORDS", "z"),
              StoreStatus::kNoSuchTemplate);
  }
  StoreContent read;
  ASSERT_EQ(ReadStoreContent(path, &read), StoreStatus::kOk);
  // Comparing the whole content also proves that the four misses changed nothing.
  EXPECT_EQ(read, expected);
}

TEST_F(StoreDatabaseTest, ContentItCannotKeepIsRefusedAndNothingIsWritten) {
  StoreContent duplicate = SampleContent();
  // Gives both directions DirID 7; their names and folders still differ, so the DirID alone is the
  // clash.
  duplicate.directions[1].dir_id = 7;
  EXPECT_EQ(WriteStoreContent(TemplateStorePath(), duplicate), StoreStatus::kInvalidContent);
  EXPECT_FALSE(std::filesystem::exists(TemplateStorePath()));
}

// Each row damages a good store in its own way.
struct Damage {
  const char* what;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*apply)(const std::string& path);
};
const Damage kDamages[] = {
    {"text, not a database", [](const std::string& p) { WriteBytes(p, "directions: en-ru\n"); }},
    {"empty file", [](const std::string& p) { WriteBytes(p, ""); }},
    {"overwritten pages",
     [](const std::string& p) {
       std::string bytes = FileBytes(p);
       // Starts after SQLite's 100-byte file header, so the file still looks like a database and
       // the damage has to be found in the pages.
       for (std::size_t i = 100; i < bytes.size(); i += 7) bytes[i] = '\x5A';
       WriteBytes(p, bytes);
     }},
    {"another schema",
     [](const std::string& p) {
       // The good store is removed first, so the SQL builds a valid SQLite file that has none of
       // the store's tables.
       std::filesystem::remove(p);
       RunSql(p, "CREATE TABLE notes(x TEXT); INSERT INTO notes VALUES('a');");
     }},
    {"other format version",
     [](const std::string& p) { RunSql(p, "UPDATE store_format SET version = 2"); }},
    {"two format rows",
     [](const std::string& p) { RunSql(p, "INSERT INTO store_format VALUES(1)"); }},
    {"template of no direction",
     [](const std::string& p) { RunSql(p, "INSERT INTO templates VALUES(555, 0, 'X')"); }},
    {"dictionary of no template",
     [](const std::string& p) { RunSql(p, "INSERT INTO dictionaries VALUES(7, 9, 0, 'X')"); }},
    {"stream of no template",
     [](const std::string& p) { RunSql(p, "INSERT INTO streams VALUES(3, 0, 'S', x'00')"); }},
    {"name that is a blob",
     [](const std::string& p) {
       // SQLite does not convert a blob to text when it stores one, so the wrong type stays in the
       // row for the reader to find.
       RunSql(p, "UPDATE templates SET name = x'4142' WHERE position = 0");
     }},
    {"stream content that is text",
     [](const std::string& p) { RunSql(p, "UPDATE streams SET content = 'abc'"); }},
    {"dir_id beyond 32 bits",
     [](const std::string& p) {
       // 4294967296 is 2^32, which cut to 32 bits would become 0 and pass for a DirID. The range
       // has to be checked on the 64-bit value.
       RunSql(p, "UPDATE directions SET dir_id = 4294967296 WHERE dir_id = 3");
     }},
    {"a missing column",
     [](const std::string& p) { RunSql(p, "ALTER TABLE directions DROP COLUMN folder"); }},
};

TEST_F(StoreDatabaseTest, DamagedDatabaseIsRefusedByEveryCallAndLeftAsItWas) {
  const std::string path = TemplateStorePath();
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    // WriteStoreContent refuses a damaged file, so the previous row's file must go before a good
    // store can be written. In the first round there is nothing to remove, which is no error.
    std::filesystem::remove(path);
    ASSERT_EQ(WriteStoreContent(path, SampleContent()), StoreStatus::kOk);
    damage.apply(path);
    const std::string before = FileBytes(path);

    StoreContent read = SampleContent();
    EXPECT_EQ(ReadStoreContent(path, &read), StoreStatus::kDamaged);
    EXPECT_EQ(read, SampleContent());  // untouched on failure
    EXPECT_EQ(WriteStoreStream(path, 7, 0, "SDBWORDS", "x"), StoreStatus::kDamaged);
    EXPECT_EQ(WriteStoreContent(path, SampleContent()), StoreStatus::kDamaged);
    // EXPECT_TRUE on the comparison keeps gtest from printing both binary files when it fails.
    EXPECT_TRUE(FileBytes(path) == before) << "the file changed";
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
  }
}

}  // namespace

namespace {

// Leaves what a writer killed in the middle of a transaction leaves: a child
// process changes every row with a cache too small to hold the change (so
// SQLite writes the journal and then the database), and ends without
// committing.
void InterruptAWrite(const std::string& path) {
  // The writer must be another process: its locks vanish when it ends, and SQLite treats a journal
  // as hot only when nobody holds a write lock on the database.
  const pid_t child = fork();
  if (child == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(1);
    sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN IMMEDIATE;"
                 " UPDATE streams SET content = zeroblob(length(content) + 5000);"
                 " UPDATE templates SET name = 'broken';",
                 nullptr, nullptr, nullptr);
    _exit(0);  // no COMMIT, no ROLLBACK: a hot journal stays
  }
  int status = 0;
  // Waits until the child and its locks are gone. Its exit status is not checked here; callers
  // look for the journal instead.
  waitpid(child, &status, 0);
}

StoreContent LargeContent() {
  StoreContent content = SampleContent();
  for (int i = 0; i < 40; ++i) {
    // The interrupted update turns each 3000-byte stream into 8000 bytes. These 40 alone make
    // 320,000 bytes, far more than a cache of two pages holds, so SQLite must write to the file
    // before any commit.
    content.directions[0].templates[0].streams["S" + std::to_string(i)] = std::string(3000, 'x');
  }
  return content;
}

}  // namespace

TEST_F(StoreDatabaseTest, ReadersRollBackAnInterruptedWrite) {
  const std::string path = TemplateStorePath();
  const StoreContent written = LargeContent();
  ASSERT_EQ(WriteStoreContent(path, written), StoreStatus::kOk);
  InterruptAWrite(path);
  ASSERT_TRUE(std::filesystem::exists(path + "-journal")) << "no interrupted write was left";

  StoreContent read;
  EXPECT_EQ(ReadStoreContent(path, &read), StoreStatus::kOk);
  EXPECT_EQ(read, written);
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));

  InterruptAWrite(path);  // the part's read rolls it back the same way
  ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
  EXPECT_EQ(ReadStorePart(path, StorePart{}, &read), StoreStatus::kOk);
  EXPECT_EQ(read, written);
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

TEST_F(StoreDatabaseTest, AReadOnlyStoreWithAnInterruptedWriteAsksForRecovery) {
  const std::string path = TemplateStorePath();
  const StoreContent written = LargeContent();
  ASSERT_EQ(WriteStoreContent(path, written), StoreStatus::kOk);
  InterruptAWrite(path);
  ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);

  StoreContent read;
  EXPECT_EQ(ReadStoreContent(path, &read), StoreStatus::kInterrupted);
  EXPECT_EQ(ReadStorePart(path, StorePart{}, &read), StoreStatus::kInterrupted);
  EXPECT_STREQ(StoreStatusText(StoreStatus::kInterrupted),
               "interrupted write: run `vorlex-tmpl store recover`");
  EXPECT_EQ(RecoverStore(path), StoreStatus::kInterrupted);  // may not write either
  // The journal holds the only copy of the old pages, so a recovery that fails must leave it in
  // place.
  EXPECT_TRUE(std::filesystem::exists(path + "-journal"));

  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write);
  EXPECT_EQ(RecoverStore(path), StoreStatus::kOk);
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
  EXPECT_EQ(ReadStoreContent(path, &read), StoreStatus::kOk);
  EXPECT_EQ(read, written);
  EXPECT_EQ(RecoverStore(path), StoreStatus::kOk) << "nothing to recover is no failure";
}

TEST_F(StoreDatabaseTest, WritersRacingToCreateTheStoreEachLeaveAWholeOne) {
  const std::string path = TemplateStorePath();
  StoreContent other = SampleContent();
  // Leaves one direction against the two of LargeContent, so a mixture of both contents would
  // equal neither.
  other.directions.pop_back();
  for (int round = 0; round < 10; ++round) {
    std::filesystem::remove(path);
    std::vector<pid_t> children;
    for (int i = 0; i < 6; ++i) {
      const pid_t child = fork();
      if (child == 0) {
        // The child reports through its exit code, because a gtest failure recorded in it would
        // not reach the parent. _exit also skips the destructors of the copied fixture, which
        // belongs to the parent.
        _exit(WriteStoreContent(path, i % 2 ? LargeContent() : other) == StoreStatus::kOk ? 0 : 1);
      }
      children.push_back(child);
    }
    for (pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    StoreContent read;
    ASSERT_EQ(ReadStoreContent(path, &read), StoreStatus::kOk);
    // Which writer commits last is left to chance, so either content is right as long as it is
    // whole.
    EXPECT_TRUE(read == other || read == LargeContent());
  }
  for (const auto& entry : std::filesystem::directory_iterator(installation_.root())) {
    // rfind with position 0 can match only at the start of the name, which makes this a prefix
    // test.
    EXPECT_EQ(entry.path().filename().string().rfind(".templates.db.", 0), std::string::npos)
        << "left " << entry.path();
  }
}
