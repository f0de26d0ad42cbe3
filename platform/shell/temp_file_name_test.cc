/*
 * Tests both uses of the temporary file name call: formatting a given number without touching the
 * disk, and picking a number by creating a file. The fixture supplies a temporary folder, and
 * tests that need taken names put files there first. CreateTempFileFrom makes the search
 * repeatable by fixing its start, which the time-based value of GetTempFileNameA would not allow.
 */
#include "platform/shell/temp_file_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/shell/last_error.h"
#include "platform/shell/path_limits.h"
#include "tests/support/temp_installation.h"

namespace {

namespace fs = std::filesystem;

class TempFileNameTest : public ::testing::Test {
 protected:
  TempInstallation installation_;
  // Initialised from installation_, so it must stay declared after it.
  const std::string folder_ = installation_.root();
};

TEST_F(TempFileNameTest, GivenNumberBuildsTheNameOnly) {
  struct Row {
    std::string path;
    const char* prefix;
    UINT unique;
    std::string expected;
  };
  // The rows vary the separator (none, slash, backslash), the prefix length and the digits:
  // 0x12345 keeps all five. In the last row the four-byte prefix loses its final byte, and the
  // expected literal is split so that the digits of "0020" are not read as part of the \xE8
  // escape.
  const Row rows[] = {
      {folder_, "abcdef", 0x1A, folder_ + "\\abc001A.TMP"},
      {folder_ + "/", "ab", 0x12345, folder_ + "/ab12345.TMP"},
      {folder_ + "\\", "x", 0xBEEF, folder_ + "\\xBEEF.TMP"},
      {folder_, "", 1, folder_ + "\\0001.TMP"},
      {folder_, nullptr, 0xFFFF, folder_ + "\\FFFF.TMP"},
      {folder_, "\xEF\xF0\xE8\xEC", 0x20, folder_ + "\\\xEF\xF0\xE8" "0020.TMP"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    char out[MAX_PATH] = {};
    EXPECT_EQ(GetTempFileNameA(row.path.c_str(), row.prefix, row.unique, out), row.unique);
    EXPECT_EQ(std::string(out), row.expected);
  }
  EXPECT_TRUE(fs::is_empty(folder_)) << "a given number creates no file";
}

TEST_F(TempFileNameTest, PickedNumberCreatesAnEmptyUniqueFile) {
  std::set<std::string> names;
  for (int i = 0; i < 40; ++i) {
    char out[MAX_PATH] = {};
    const UINT number = GetTempFileNameA(folder_.c_str(), "prefix", 0, out);
    ASSERT_NE(number, 0u);
    ASSERT_LE(number, 0xFFFFu);
    const std::string name(out);
    char expected[32];
    std::snprintf(expected, sizeof expected, "\\pre%04X.TMP", number);
    EXPECT_EQ(name, folder_ + expected) << "three prefix characters and the number in hex";
    // The returned name joins folder and file with a backslash, which is an ordinary character to
    // std::filesystem, so the host path is rebuilt with a slash after skipping the folder and that
    // separator.
    const std::string host = folder_ + "/" + name.substr(folder_.size() + 1);
    EXPECT_TRUE(fs::is_regular_file(host)) << host;
    EXPECT_EQ(fs::file_size(host), 0u);
    // The files of earlier rounds stay in place, so a repeated name would mean that a taken one
    // was handed out again.
    EXPECT_TRUE(names.insert(name).second) << "picked twice: " << name;
  }
}

TEST_F(TempFileNameTest, TakenNamesAreSkipped) {
  // The files get some text so that the end of the test can notice one being emptied or replaced.
  for (const char* taken : {"/k0005.TMP", "/k0006.TMP", "/kFFFF.TMP", "/k0001.TMP"}) {
    std::ofstream(folder_ + taken) << "kept";
  }
  struct Row {
    UINT first;
    UINT picked;
  };
  // The order of the rows matters, because each picked file stays. The second row creates number
  // 2, so the third, starting at 1, finds 1 and 2 taken and ends at 3.
  const Row rows[] = {
      {5, 7},       // past two taken names
      {0xFFFF, 2},  // wraps past the top and skips 0 and the taken 1
      {0, 3},       // 0 is no number: starts at 1
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.first);
    char out[MAX_PATH] = {};
    char expected[16];
    std::snprintf(expected, sizeof expected, "\\k%04X.TMP", row.picked);
    EXPECT_EQ(CreateTempFileFrom(folder_.c_str(), "k", row.first, out), row.picked);
    EXPECT_EQ(std::string(out), folder_ + expected);
  }
  std::ifstream kept(folder_ + "/k0005.TMP");
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "kept") << "an existing file is never touched";
}

TEST_F(TempFileNameTest, FolderIsFoundIgnoringCase) {
  fs::create_directory(folder_ + "/Temp Files");
  const std::string windows_style = folder_ + "\\TEMP FILES";
  char out[MAX_PATH] = {};
  ASSERT_NE(GetTempFileNameA(windows_style.c_str(), "abc", 0, out), 0u);
  // The 4 covers the backslash and the three prefix characters. The returned name keeps the
  // caller's spelling of the folder, not the one on disk.
  EXPECT_EQ(std::string(out).substr(0, windows_style.size() + 4), windows_style + "\\abc");
  // The single entry shows that the file landed in the existing folder and not in a second one
  // spelled in capitals.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ + "/Temp Files"), fs::directory_iterator()), 1);
}

TEST_F(TempFileNameTest, EmptyPathIsTheCurrentFolder) {
  const fs::path previous = fs::current_path();
  fs::current_path(folder_);
  char out[MAX_PATH] = {};
  const UINT number = GetTempFileNameA("", "cur", 0, out);
  // Restored before the assertion, since a failed ASSERT leaves the test at once and later tests
  // would run in a folder that belongs to this one.
  fs::current_path(previous);
  ASSERT_NE(number, 0u);
  EXPECT_EQ(std::string(out).substr(0, 3), "cur");
  EXPECT_TRUE(fs::is_regular_file(folder_ + "/" + out));
}

TEST_F(TempFileNameTest, FailuresGiveZeroAndTheReason) {
  const std::string missing = folder_ + "\\no such folder";
  std::string too_long = folder_;
  while (too_long.size() < MAX_PATH) too_long += "/" + std::string(100, 'x');
  // The folder must really exist: its existence is checked before the name length, so a missing
  // one would give ERROR_PATH_NOT_FOUND instead. Building it from 100-character parts keeps each
  // part within the usual file name limit.
  fs::create_directories(too_long);
  const std::string file = folder_ + "/plain file";
  { std::ofstream(file) << "x"; }
  struct Row {
    const char* name;
    const char* path;
    UINT unique;
    bool with_out;
    LONG error;
  };
  const Row rows[] = {
      {"missing folder, picked number", missing.c_str(), 0, true, ERROR_PATH_NOT_FOUND},
      {"missing folder, given number", missing.c_str(), 5, true, ERROR_PATH_NOT_FOUND},
      {"a file, not a folder", file.c_str(), 0, true, ERROR_PATH_NOT_FOUND},
      {"name longer than MAX_PATH", too_long.c_str(), 0, true, ERROR_BUFFER_OVERFLOW},
      {"null path", nullptr, 0, true, ERROR_INVALID_PARAMETER},
      {"null out", folder_.c_str(), 0, false, ERROR_INVALID_PARAMETER},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    char out[MAX_PATH] = "untouched";
    // Cleared for each row, so that an error left by the row before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(GetTempFileNameA(row.path, "abc", row.unique, row.with_out ? out : nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(row.error));
    EXPECT_STREQ(out, "untouched");
  }
}

}  // namespace
