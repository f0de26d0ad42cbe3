/*
 * Tests the Windows, system and temporary folder queries. Lambdas bring the three functions to one
 * argument order, so a single helper can check the sizing rule with a null buffer, one byte short
 * and at an exact fit. Separate tests cover the closing slash of the temporary path and that
 * asking for a folder does not create it.
 */
#include "platform/shell/system_folders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <functional>
#include <string>

#include "platform/shell/scoped_env_for_testing.h"
#include "tests/support/temp_installation.h"

namespace {

using FolderQuery = std::function<DWORD(LPSTR buffer, DWORD size)>;

struct FolderCase {
  const char* name;
  FolderQuery query;
  std::string expected;
};

// Every folder query follows one sizing rule; check it at each boundary.
void ExpectWindowsSizing(const FolderCase& row) {
  SCOPED_TRACE(row.name);
  const DWORD length = static_cast<DWORD>(row.expected.size());

  EXPECT_EQ(row.query(nullptr, 0), length + 1) << "a null buffer asks for the size";

  // Room for the text but not for the zero: the closest size that must still be refused. The '#'
  // filling shows up a partial write.
  std::string small(length, '#');
  EXPECT_EQ(row.query(small.data(), length), length + 1) << "one byte short";
  EXPECT_EQ(small, std::string(length, '#')) << "a short buffer stays untouched";

  std::string exact(length + 1, '#');
  EXPECT_EQ(row.query(exact.data(), length + 1), length);
  // c_str() reads up to the first zero. Were the terminator missing, the last '#' would stay in
  // the string and the comparison would fail.
  EXPECT_EQ(std::string(exact.c_str()), row.expected);
}

TEST(SystemFoldersTest, FoldersLieInTheInstallationAndFollowTheSizingRule) {
  TempInstallation installation;
  ScopedEnvForTesting env;
  env.Set("TMPDIR", "/var/tmp/vorlex");
  const FolderCase rows[] = {
      {"windows", [](LPSTR b, DWORD s) { return GetWindowsDirectoryA(b, s); },
       installation.Path("Windows")},
      {"system", [](LPSTR b, DWORD s) { return GetSystemDirectoryA(b, s); },
       installation.Path("Windows/System32")},
      {"temp", [](LPSTR b, DWORD s) { return GetTempPathA(s, b); }, "/var/tmp/vorlex/"},
  };
  for (const FolderCase& row : rows) ExpectWindowsSizing(row);
}

TEST(SystemFoldersTest, TempPathAlwaysEndsInOneSlash) {
  struct Row {
    std::optional<std::string> tmpdir;
    const char* expected;
  };
  // The expected text also gives the expected length: "/scratch//" is trimmed to "/scratch", gains
  // one slash and returns 9.
  const Row rows[] = {
      {std::nullopt, "/tmp/"},
      {"", "/tmp/"},
      {"/scratch", "/scratch/"},
      {"/scratch/", "/scratch/"},
      {"/scratch//", "/scratch/"},
      {"/", "/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tmpdir.value_or("<unset>"));
    ScopedEnvForTesting env;
    env.Set("TMPDIR", row.tmpdir);
    char buffer[260] = {};
    EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), std::strlen(row.expected));
    EXPECT_STREQ(buffer, row.expected);
  }
}

TEST(SystemFoldersTest, FoldersAreNotCreated) {
  TempInstallation installation;
  char buffer[260];
  // The query has to succeed first, or the missing folder below would prove nothing.
  ASSERT_GT(GetSystemDirectoryA(buffer, sizeof buffer), 0u);
  EXPECT_FALSE(std::filesystem::exists(installation.Path("Windows")));
}

}  // namespace
