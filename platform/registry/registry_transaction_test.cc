// Several registry changes as one transaction: all or nothing, nested,
// invisible to other processes until committed, and no change at all when
// a value is set to what it holds.
#include "platform/registry/registry_transaction.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/com/stream.h"  // FILETIME
#include "platform/fs/installation.h"
#include "platform/registry/child_process_test_util.h"
#include "platform/registry/registry_test_fixture.h"

namespace {

using RegistryTransactionTest = RegistryTest;

// Any failure to open counts as absent, whatever the error code. The handle is closed again,
// because the fixture compares the count of open handles at the end of the test.
bool KeyExists(const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Writes Software\Step\<name> = "1" under the transaction in force.
LONG WriteStep(const std::string& name) {
  // An existing key is opened rather than refused, so writing the same step twice is allowed. The
  // key is closed before the error is returned, which keeps the handle count level even when the
  // set fails.
  HKEY key = RegistryTest::CreateKey("Software\\Step\\" + name);
  const LONG error = RegistryTest::SetString(key, "value", "1");
  RegCloseKey(key);
  return error;
}

TEST_F(RegistryTransactionTest, CommitKeepsAllAndEndingWithoutItKeepsNone) {
  struct Case {
    const char* name;
    bool commit;
    bool inner_commits;
    bool kept;
  };
  // In the last row the inner object ends without Commit at depth 2, which records ERROR_CANTWRITE
  // and lowers the depth to 1. The outer Commit then finds that failure, rolls back and returns
  // it.
  const Case cases[] = {
      {"commit", true, true, true},
      {"no commit", false, true, false},
      {"inner part gives up", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first row leaves both keys behind, so they are removed before each case. The results are
    // ignored because there may be nothing to delete; the assertion below checks the outcome.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Step\\a");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Step\\b");
    ASSERT_FALSE(KeyExists("Software\\Step\\a") || KeyExists("Software\\Step\\b"));
    // Stays ERROR_SUCCESS when the outer Commit is not called, which is why the check below
    // accepts success for `!c.commit`. Only the third row, with commit true and kept false,
    // demands an error.
    LONG committed = ERROR_SUCCESS;
    {
      RegistryTransaction outer;
      ASSERT_EQ(WriteStep("a"), ERROR_SUCCESS);
      {
        RegistryTransaction inner;
        ASSERT_EQ(WriteStep("b"), ERROR_SUCCESS);
        if (c.inner_commits) EXPECT_EQ(inner.Commit(), ERROR_SUCCESS);
      }
      // Inside the transaction its own changes are seen.
      EXPECT_TRUE(KeyExists("Software\\Step\\b"));
      // Without this call the rollback happens in the destructor of `outer`, so the checks on what
      // was kept must stand after the closing brace.
      if (c.commit) committed = outer.Commit();
    }
    EXPECT_EQ(committed == ERROR_SUCCESS, c.kept || !c.commit);
    EXPECT_EQ(KeyExists("Software\\Step\\a"), c.kept);
    EXPECT_EQ(KeyExists("Software\\Step\\b"), c.kept);
  }
}

TEST_F(RegistryTransactionTest, AFailedCallTakesBackOnlyItsOwnPart) {
  RegistryTransaction transaction;
  ASSERT_EQ(WriteStep("kept"), ERROR_SUCCESS);
  // Deleting a key with subkeys fails and changes nothing.
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Step"), ERROR_ACCESS_DENIED);
  // The refused delete must not have doomed the transaction: Commit reports success only while no
  // failure is recorded.
  ASSERT_EQ(transaction.Commit(), ERROR_SUCCESS);
  EXPECT_TRUE(KeyExists("Software\\Step\\kept"));
}

TEST_F(RegistryTransactionTest, OtherThreadsWaitAndThenSeeEverything) {
  // Committed beforehand, so the hive and Software\Step already exist when the transaction starts.
  ASSERT_EQ(WriteStep("before"), ERROR_SUCCESS);
  std::thread reader;
  bool seen_a = false, seen_b = false;
  {
    RegistryTransaction transaction;
    ASSERT_EQ(WriteStep("a"), ERROR_SUCCESS);
    // The transaction state is thread-local, so the reader's lookups are not part of this
    // transaction. It starts after "a" is written and before "b", the moment at which a half-done
    // change could show.
    reader = std::thread([&] {
      seen_a = KeyExists("Software\\Step\\a");
      seen_b = KeyExists("Software\\Step\\b");
    });
    // Gives the reader time to reach its first lookup while only "a" is written. A reader that
    // starts later still passes, but then tests less.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(WriteStep("b"), ERROR_SUCCESS);
    ASSERT_EQ(transaction.Commit(), ERROR_SUCCESS);
  }
  // The flags are written by the reader through references, so they may be read only after the
  // join.
  reader.join();
  EXPECT_TRUE(seen_a && seen_b) << "the reader saw half a transaction";
}

// Runs in the child process of the test below: reports (exit code) whether
// it sees the parent's uncommitted key.
TEST(RegistryTransactionChild, Look) {
  if (std::getenv("VORLEX_TEST_LOOK") == nullptr) GTEST_SKIP() << "only run as a child";
  // Exits at once so that the process's exit code is the answer: 1 if the key is seen, 0 if not.
  std::exit(KeyExists("Software\\Step\\pending") ? 1 : 0);
}

TEST_F(RegistryTransactionTest, OtherProcessesSeeNothingBeforeTheCommit) {
  ASSERT_EQ(WriteStep("before"), ERROR_SUCCESS);
  RegistryTransaction transaction;
  ASSERT_EQ(WriteStep("pending"), ERROR_SUCCESS);
  const pid_t child = StartSelf("RegistryTransactionChild.Look", {{"VORLEX_TEST_LOOK", "1"}});
  // The child has to finish before the Commit below, or it could rightly see the key.
  EXPECT_EQ(WaitForChild(child), 0);
  ASSERT_EQ(transaction.Commit(), ERROR_SUCCESS);
  EXPECT_TRUE(KeyExists("Software\\Step\\pending"));
}

TEST_F(RegistryTransactionTest, SettingTheSameValueAgainWritesNothing) {
  ASSERT_EQ(WriteStep("same"), ERROR_SUCCESS);
  struct stat before {};
  ASSERT_EQ(stat(MachineHivePath().c_str(), &before), 0);
  FILETIME time_before{}, time_after{};
  // This opens the existing key after the first stat, so the test also requires that such an open
  // leaves the file untouched.
  HKEY key = CreateKey("Software\\Step\\same");
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, &time_before),
            ERROR_SUCCESS);
  // Lets the clock move on, so that a write would show as a different time.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(SetString(key, "VALUE", "1"), ERROR_SUCCESS);  // names compare case-insensitively
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, &time_after),
            ERROR_SUCCESS);
  RegCloseKey(key);
  struct stat after {};
  ASSERT_EQ(stat(MachineHivePath().c_str(), &after), 0);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
  EXPECT_EQ(std::memcmp(&time_before, &time_after, sizeof time_before), 0);
}

}  // namespace
