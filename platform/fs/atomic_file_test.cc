/*
 * Checks the atomic writers against a real folder made afresh for each test. The tests write
 * through WriteFileAtomically or CreateFileAtomically, then compare the content, mode or kind of
 * what lies at the path. Most also count the folder's entries, which shows whether a temporary
 * file stayed behind after success or failure.
 */
#include "platform/fs/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time in separate folders;
    // remove_all clears what a killed run with the same id may have left.
    folder_ = fs::temp_directory_path() /
              ("atomic_file_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The iterator also reports names that start with a dot, so a leftover ".NAME.XXXXXX" file
  // raises the count.
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
  }
  fs::path folder_;
};

TEST_F(AtomicFileTest, CreatesAndReplacesLeavingNoTemporaryFile) {
  const std::string path = (folder_ / "data.bin").string();
  // The explicit length 7 keeps the zero byte and what follows; without it the string would end
  // after "one".
  ASSERT_TRUE(WriteFileAtomically(path, std::string("one\0two", 7)).ok);
  EXPECT_EQ(Read(path), std::string("one\0two", 7));
  ASSERT_TRUE(WriteFileAtomically(path, "").ok);
  EXPECT_EQ(Read(path), "");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, KeepsTheModeOfAnExistingFile) {
  const std::string path = (folder_ / "hive").string();
  ASSERT_TRUE(WriteFileAtomically(path, "a", 0600).ok);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ::chmod(path.c_str(), 0640);
  // No mode is passed, so the default 0644 goes in; finding 0640 afterwards shows that the
  // existing file's bits win.
  ASSERT_TRUE(WriteFileAtomically(path, "b").ok);
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileAndNamesThePath) {
  // The parent folder does not exist, so creating the temporary file fails, and the message must
  // still name the target path.
  const std::string missing = (folder_ / "no_such_folder" / "file").string();
  const AtomicWriteResult result = WriteFileAtomically(missing, "x");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find(missing), std::string::npos) << result.error;

  // A folder in the way of the rename: the write fails, nothing is left over.
  const fs::path blocked = folder_ / "blocked";
  fs::create_directories(blocked / "inside");
  EXPECT_FALSE(WriteFileAtomically(blocked.string(), "x").ok);
  EXPECT_TRUE(fs::is_directory(blocked));
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, RefusesToReplaceWhatIsNotARegularFile) {
  const fs::path fifo = folder_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The target is only examined with stat, never opened, so a FIFO without a reader cannot block
  // the call.
  const AtomicWriteResult result = WriteFileAtomically(fifo.string(), "x");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("not a regular file"), std::string::npos) << result.error;
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, CreatingNeverReplacesWhatIsThere) {
  const std::string path = (folder_ / "store.db").string();
  // Starts as true so that the check below proves a successful call resets it to false.
  bool existed = true;
  ASSERT_TRUE(CreateFileAtomically(path, "first", &existed).ok);
  EXPECT_FALSE(existed);
  const AtomicWriteResult again = CreateFileAtomically(path, "second", &existed);
  EXPECT_FALSE(again.ok);
  EXPECT_TRUE(existed);
  EXPECT_EQ(Read(path), "first");
  EXPECT_EQ(EntryCount(), 1u) << "a temporary file was left";
}

}  // namespace
