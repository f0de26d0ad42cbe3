/*
 * Checks the folder lookups against folders the tests choose themselves, through a temporary
 * installation or environment variables, so the results do not depend on the machine. Besides
 * plain answers, the tests cover the cases that give "": paths beyond the limit, unknown shell
 * folder numbers and folders without a file-system path.
 */
#include "folders/system_folder_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage/codepage.h"
#include "platform/shell/scoped_env_for_testing.h"
#include "platform/shell/shell_folders.h"
#include "tests/support/temp_installation.h"

namespace {

TEST(SystemFolderLookupTest, WindowsAndSystemFoldersWithSubfolders) {
  TempInstallation installation;
  const std::string windows = installation.Path("Windows");
  const std::string system = installation.Path("Windows/System32");
  struct Row {
    const char* label;
    std::string actual;
    std::string expected;
  };
  // An empty subfolder is not the same as null: it still goes through AppendPathComponent and
  // leaves a trailing backslash.
  const Row kRows[] = {
      {"windows", GetWindowsFolder(nullptr), windows},
      {"windows\\System", GetWindowsFolder("System"), windows + "\\System"},
      {"windows\\<empty>", GetWindowsFolder(""), windows + "\\"},
      {"system", GetSystemFolder(nullptr), system},
      {"system\\drivers", GetSystemFolder("drivers"), system + "\\drivers"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.actual, row.expected);
  }
}

TEST(SystemFolderLookupTest, AFolderBeyondThePathLimitIsUnknown) {
  ScopedEnvForTesting env;
  // 301 characters do not fit a MAX_PATH buffer of 260, so the lookup must give "" and not a cut
  // path.
  env.Set("VORLEX_HOME", "/" + std::string(300, 'x'));
  EXPECT_EQ(GetWindowsFolder(nullptr), "");
  EXPECT_EQ(GetWindowsFolder("System"), "") << "not a bare subfolder name";
  EXPECT_EQ(GetSystemFolder("drivers"), "");
}

TEST(SystemFolderLookupTest, ShellFolders) {
  TempInstallation installation;
  ScopedEnvForTesting env;
  // The fonts folder is looked up below this variable, which is why its row expects "data/fonts".
  env.Set("XDG_DATA_HOME", installation.Path("data"));
  struct Row {
    const char* label;
    int csidl;
    std::string expected;
  };
  // The last four rows all end in "", whether the number is known without a path or not known at
  // all.
  const Row kRows[] = {
      {"fonts", CSIDL_FONTS, installation.Path("data/fonts")},
      {"windows", CSIDL_WINDOWS, installation.Path("Windows")},
      {"no file-system path", CSIDL_FAVORITES, ""},
      {"virtual", CSIDL_DRIVES, ""},
      {"unknown", 0x7F, ""},
      {"negative", -1, ""},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(GetShellFolder(row.csidl), row.expected);
  }
}

TEST(SystemFolderLookupTest, ShellFolderPathsAreAnsi) {
  TempInstallation installation;
  ScopedEnvForTesting env;
  // Cyrillic letters have different bytes in UTF-8 and in the ANSI code page, so an unconverted
  // path would fail the comparison.
  const std::string utf8_folder = installation.Path("данные");
  env.Set("XDG_DATA_HOME", utf8_folder);
  EXPECT_EQ(GetShellFolder(CSIDL_FONTS), AnsiFromUtf8(utf8_folder + "/fonts"));
}

TEST(SystemFolderLookupTest, TempFolderAsTheSystemReportsIt) {
  ScopedEnvForTesting env;
  env.Set("TMPDIR", "/var/tmp/vorlex");
  // The variable has no trailing slash; the system's answer adds it.
  EXPECT_EQ(GetTempFolder(), "/var/tmp/vorlex/");
  env.Set("TMPDIR", "/" + std::string(300, 't'));
  EXPECT_EQ(GetTempFolder(), "") << "beyond the path limit";
}

}  // namespace
