/*
 * Creates real files in a temporary installation and checks both the returned name and the file on
 * disk. The fixture points TMPDIR at its own folder, which a test may redirect to provoke a
 * failure.
 */
#include "folders/temp_file_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/shell/scoped_env_for_testing.h"
#include "tests/support/temp_installation.h"

namespace {

namespace fs = std::filesystem;

class TempFileNameTest : public ::testing::Test {
 protected:
  // The folder must exist before a test asks for a file in it, as a missing folder makes the
  // creation fail.
  void SetUp() override {
    fs::create_directories(temp_folder_);
    env_.Set("TMPDIR", temp_folder_);
  }

  TempInstallation installation_;
  // Built from installation_, so it must stay declared after it.
  const std::string temp_folder_ = installation_.Path("tmp");
  ScopedEnvForTesting env_;
};

TEST_F(TempFileNameTest, CreatesAnEmptyFileInTheTempFolder) {
  struct Row {
    const char* prefix;
    const char* name_start;
  };
  constexpr Row kRows[] = {
      {"", "xst"},  // an empty prefix is "xstr", cut to three characters
      {nullptr, "xst"},
      {"abcdef", "abc"},
      {"ab", "ab"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.prefix ? row.prefix : "<null>");
    std::string path;
    ASSERT_TRUE(CreateTempFileName(&path, row.prefix, true));
    const std::string start = temp_folder_ + "/" + row.name_start;
    EXPECT_EQ(path.substr(0, start.size()), start) << path;
    // Only the start and the extension are compared, because the system picks the digits between
    // them.
    EXPECT_EQ(path.substr(path.size() - 4), ".TMP");
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
  }
  // Every call names a new file.
  std::string first;
  std::string second;
  ASSERT_TRUE(CreateTempFileName(&first, "dup", true));
  ASSERT_TRUE(CreateTempFileName(&second, "dup", true));
  // The first file still exists when the second is requested with the same prefix, so the names
  // must differ.
  EXPECT_NE(first, second);
}

TEST_F(TempFileNameTest, WithoutTheFlagTheFileLiesInTheCurrentFolder) {
  const fs::path previous = fs::current_path();
  fs::current_path(installation_.root());
  std::string path;
  const bool created = CreateTempFileName(&path, "cur", false);
  // The current folder belongs to the whole process, so it is restored before the first ASSERT,
  // which could leave the test early.
  fs::current_path(previous);
  ASSERT_TRUE(created);
  EXPECT_EQ(path.find('/'), std::string::npos) << "a bare file name: " << path;
  EXPECT_EQ(path.substr(0, 3), "cur");
  // The bare name no longer resolves from the restored folder, so it is looked up below the
  // installation root.
  EXPECT_TRUE(fs::exists(installation_.Path(path)));
}

TEST_F(TempFileNameTest, FailuresGiveFalseAndAnEmptyName) {
  env_.Set("TMPDIR", installation_.Path("missing"));
  // The old text shows that a failure clears the path and does not just leave it alone.
  std::string path = "previous";
  EXPECT_FALSE(CreateTempFileName(&path, "x", true));
  EXPECT_EQ(path, "");
  EXPECT_FALSE(CreateTempFileName(nullptr, "x", true));
}

}  // namespace
