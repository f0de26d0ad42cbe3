// Reading a text file without sharing: limits, locks and what is not a file.
#include "analyzer_base/exclusive_file_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_installation.h"

namespace {

// The fixture is built anew for each test, so files written by one test are not seen by another
// through installation_.
class ExclusiveFileReaderTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = installation_.Path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  TempInstallation installation_;
};

TEST_F(ExclusiveFileReaderTest, ReadsUpToTheLimitUnchanged) {
  // The explicit length is needed because the text contains a zero byte. It counts seven
  // characters and the literal's closing zero, so the file has 8 + 100 = 108 bytes.
  const std::string bytes = std::string("a\r\nb\0c\xFF", 8) + std::string(100, 'x');
  const std::string path = Write("text.txt", bytes);
  struct Row {
    std::uint32_t limit;
    std::size_t expected;
  };
  // Limits 108 and 109 stand on either side of the file size: the smaller of limit and size is 108
  // for both.
  constexpr Row kRows[] = {{0, 108}, {1, 1}, {8, 8}, {108, 108}, {109, 108}, {0xFFFFFFFF, 108}};
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.limit);
    std::string text = "old";
    ASSERT_TRUE(ReadFileExclusively(path, row.limit, &text));
    EXPECT_EQ(text, bytes.substr(0, row.expected));
  }
  std::string text = "old";
  // Here n is min(10, 0) = 0, so the read loop does not run and the call succeeds with the old
  // text cleared.
  ASSERT_TRUE(ReadFileExclusively(Write("empty.txt", ""), 10, &text));
  EXPECT_EQ(text, "");
}

TEST_F(ExclusiveFileReaderTest, RefusesWhatCannotBeReadAlone) {
  const std::string path = Write("text.txt", "court");
  std::filesystem::create_directory(installation_.Path("folder"));
  ASSERT_EQ(::mkfifo(installation_.Path("fifo").c_str(), 0600), 0);
  // These fail at different steps: the missing file and the empty path at open, the folder and the
  // FIFO at the regular-file check.
  const std::string kRefused[] = {installation_.Path("missing.txt"), installation_.Path("folder"),
                                  installation_.Path("fifo"), ""};
  for (const std::string& refused : kRefused) {
    SCOPED_TRACE(refused);
    std::string text = "old";
    EXPECT_FALSE(ReadFileExclusively(refused, 0, &text));
    EXPECT_EQ(text, "");
  }

  // Another holder's lock, shared or exclusive, keeps the reader out; once
  // it goes, the file reads again.
  for (const int lock : {LOCK_SH, LOCK_EX}) {
    SCOPED_TRACE(lock);
    // A flock lock belongs to the open file, not to the process, so this separate open conflicts
    // with the reader's own although both are in one process. LOCK_SH conflicts too, since the
    // reader asks for LOCK_EX.
    const int holder = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, lock), 0);
    std::string text;
    EXPECT_FALSE(ReadFileExclusively(path, 0, &text));
    ::close(holder);
    // Closing the only descriptor of the holder has released its lock.
    EXPECT_TRUE(ReadFileExclusively(path, 0, &text));
    EXPECT_EQ(text, "court");
  }
}

}  // namespace
