/*
 * Checks GetFolderPath number by number against values that the tests store themselves or compute
 * from the platform's host-path functions. The fixture points the environment into a temporary
 * installation, and tests that need registry values call StoreEverySetting first; those about
 * missing folders leave it out and depend on the values being absent. Lookups go through Folder,
 * which also compares the count of open registry handles. Many expected paths mix both separators,
 * because a host path with '/' gets a '\' appended.
 */
#include "folders/folder_path.h"

#include <gtest/gtest.h>

#include <string>

#include "folders/product_registry.h"
#include "folders/registry_setup_for_testing.h"
#include "platform/codepage/codepage.h"
#include "platform/shell/scoped_env_for_testing.h"
#include "platform/shell/shell_folders.h"
#include "platform/shell/system_folders.h"
#include "platform/shell/user_name.h"
#include "tests/support/temp_installation.h"

namespace {

constexpr char kCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// An installation with every folder source set: product values, Windows
// settings in both hives, and the user's folders inside the installation.
class FolderPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("HOME", installation_.Path("home"));
    env_.Set("XDG_CONFIG_HOME", installation_.Path("config"));
    env_.Set("XDG_DATA_HOME", installation_.Path("data"));
    env_.Set("XDG_CACHE_HOME", installation_.Path("cache"));
    env_.Set("TMPDIR", installation_.Path("tmp"));
  }

  void StoreEverySetting() {
    SetRawString(HKEY_LOCAL_MACHINE, kProductFoldersKey, kFolderRoot, "C:\\Kestrelon");
    // This value already ends in a separator and Root above does not, so the pair shows that one
    // is added only where it is missing.
    SetRawString(HKEY_LOCAL_MACHINE, kProductFoldersKey, kFolderRootLocal, "D:\\Local\\");
    SetRawString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, "ProgramFilesDir", "C:\\Program Files");
    SetRawString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, "MediaPath", "C:\\WINDOWS\\Media");
    for (const char* name : {"Cache", "Cookies", "History"}) {
      // Machine values start with M: and user values with U:, so the path that comes back tells
      // which hive was read.
      SetRawString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, name,
                   (std::string("M:\\") + name).c_str());
      SetRawString(HKEY_CURRENT_USER, kCurrentVersionKey, name,
                   (std::string("U:\\") + name).c_str());
    }
  }

  // Converted because the host path is UTF-8 while GetFolderPath returns ANSI text.
  std::string Windows() const { return AnsiFromUtf8(WindowsFolderHostPath()); }

  // GetFolderPath, checked to leave no registry key open.
  static std::string Folder(UINT id, bool all_users) {
    // Comparing with the count before the call keeps handles that were already open from
    // mattering.
    const int before = RegOpenHandleCount();
    std::string folder = GetFolderPath(id, all_users);
    EXPECT_EQ(RegOpenHandleCount(), before);
    return folder;
  }

  // Declared before env_ and therefore destroyed after it, as the variables set through env_ name
  // paths inside this installation.
  TempInstallation installation_;
  ScopedEnvForTesting env_;
};

// The shell's folder with the separator that GetFolderPath adds.
std::string Shell(int csidl) {
  std::string folder = AnsiFromUtf8(ShellFolderHostPath(csidl));
  // An empty folder gets no separator, as in GetFolderPath, so the expectation also holds for a
  // shell folder that this system lacks.
  if (!folder.empty()) folder += '\\';
  return folder;
}

// Each row holds the path expected with the flag clear and with it set. The two are computed
// differently just for desktop to startup and for cache, cookies and history.
TEST_F(FolderPathTest, EveryIdentifierWithAndWithoutTheAllUsersFlag) {
  StoreEverySetting();
  const std::string windows = Windows();
  const std::string user = AnsiFromUtf8(UserLoginName());
  // With an empty name the user-profile row would expect a doubled separator, so the test stops
  // before the table is built.
  ASSERT_FALSE(user.empty());
  struct Row {
    UINT id;
    std::string flag_clear;
    std::string flag_set;
  };
  const Row kRows[] = {
      {kFolderIdProductRoot, "C:\\Kestrelon\\", "C:\\Kestrelon\\"},
      {kFolderIdWindows, windows + "\\", windows + "\\"},
      {kFolderIdSystem, AnsiFromUtf8(SystemFolderHostPath()) + "\\",
       AnsiFromUtf8(SystemFolderHostPath()) + "\\"},
      {kFolderIdWindowsSystem, windows + "\\System\\", windows + "\\System\\"},
      {kFolderIdProductLocalRoot, "D:\\Local\\", "D:\\Local\\"},
      {kFolderIdDesktop, Shell(CSIDL_DESKTOPDIRECTORY), Shell(CSIDL_COMMON_DESKTOPDIRECTORY)},
      {kFolderIdStartMenu, Shell(CSIDL_STARTMENU), Shell(CSIDL_COMMON_STARTMENU)},
      {kFolderIdPrograms, Shell(CSIDL_PROGRAMS), Shell(CSIDL_COMMON_PROGRAMS)},
      {kFolderIdStartup, Shell(CSIDL_STARTUP), Shell(CSIDL_COMMON_STARTUP)},
      {kFolderIdFonts, Shell(CSIDL_FONTS), Shell(CSIDL_FONTS)},
      {kFolderIdPersonal, Shell(CSIDL_PERSONAL), Shell(CSIDL_PERSONAL)},
      {kFolderIdProgramFiles, "C:\\Program Files\\", "C:\\Program Files\\"},
      {kFolderIdSendTo, Shell(CSIDL_SENDTO), Shell(CSIDL_SENDTO)},
      {kFolderIdTemplates, Shell(CSIDL_TEMPLATES), Shell(CSIDL_TEMPLATES)},
      {kFolderIdRecent, Shell(CSIDL_RECENT), Shell(CSIDL_RECENT)},
      {kFolderIdTemp, installation_.Path("tmp/"), installation_.Path("tmp/")},
      {kFolderIdFavorites, Shell(CSIDL_FAVORITES), Shell(CSIDL_FAVORITES)},
      {kFolderIdAppData, Shell(CSIDL_APPDATA), Shell(CSIDL_APPDATA)},
      {kFolderIdInternetCache, "U:\\Cache\\", "M:\\Cache\\"},
      {kFolderIdCookies, "U:\\Cookies\\", "M:\\Cookies\\"},
      {kFolderIdHistory, "U:\\History\\", "M:\\History\\"},
      {kFolderIdNetHood, Shell(CSIDL_NETHOOD), Shell(CSIDL_NETHOOD)},
      {kFolderIdPrintHood, Shell(CSIDL_PRINTHOOD), Shell(CSIDL_PRINTHOOD)},
      {kFolderIdCursors, windows + "\\Cursors\\", windows + "\\Cursors\\"},
      {kFolderIdHelp, windows + "\\Help\\", windows + "\\Help\\"},
      {kFolderIdInf, windows + "\\Inf\\", windows + "\\Inf\\"},
      {kFolderIdMedia, "C:\\WINDOWS\\Media\\", "C:\\WINDOWS\\Media\\"},
      {kFolderIdProfiles, windows + "\\Profiles\\", windows + "\\Profiles\\"},
      {kFolderIdShellNew, windows + "\\ShellNew\\", windows + "\\ShellNew\\"},
      {kFolderIdUserProfile, windows + "\\Profiles\\" + user + "\\",
       windows + "\\Profiles\\" + user + "\\"},
  };
  // Breaks the build when kFolderIdCount grows without a new row here.
  static_assert(std::size(kRows) == kFolderIdCount);
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(Folder(row.id, false), row.flag_clear);
    EXPECT_EQ(Folder(row.id, true), row.flag_set);
  }
}

TEST_F(FolderPathTest, TheAllUsersFlagSelectsTheSharedShellFolder) {
  // The desktop of all users has no folder here, the user's own has one;
  // the fonts folder is the same either way.
  EXPECT_EQ(Folder(kFolderIdDesktop, true), "");
  // The user's path is a host path below HOME with '/' inside; only the final separator is a
  // backslash.
  EXPECT_EQ(Folder(kFolderIdDesktop, false), installation_.Path("home/Desktop") + "\\");
  EXPECT_EQ(Folder(kFolderIdStartMenu, true), "/usr/share/applications\\");
  EXPECT_EQ(Folder(kFolderIdStartMenu, false), installation_.Path("data/applications") + "\\");
  EXPECT_EQ(Folder(kFolderIdFonts, true), Folder(kFolderIdFonts, false));
}

TEST_F(FolderPathTest, IdentifiersOutsideTheTableGiveNothing) {
  StoreEverySetting();
  // 30 is the first number past the table. The last two would be negative as signed integers, so a
  // signed comparison with the upper bound would let them through.
  constexpr UINT kRows[] = {kFolderIdCount, 31, 1000, static_cast<UINT>(-1), 0x80000000u};
  for (const UINT id : kRows) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Folder(id, false), "");
    EXPECT_EQ(Folder(id, true), "");
  }
}

// The order of the rows matters: the first needs the product key to be absent, and once a later
// row has created it, nothing in the loop removes it.
TEST_F(FolderPathTest, MissingFoldersStayEmptyWithoutASeparator) {
  struct Row {
    const char* label;
    bool create_key;
    UINT id;
  };
  constexpr Row kRows[] = {
      {"product root, no key", false, kFolderIdProductRoot},
      {"product root, no Root value", true, kFolderIdProductRoot},
      {"local root, no value", true, kFolderIdProductLocalRoot},
      {"program files, no setting", true, kFolderIdProgramFiles},
      {"cookies, no setting", true, kFolderIdCookies},
      {"favorites, no file-system folder", true, kFolderIdFavorites},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    if (row.create_key) {
      // The key now exists but holds an unrelated value, so the lookup fails on the value and not
      // on the key.
      SetRawString(HKEY_LOCAL_MACHINE, kProductFoldersKey, "Other", "X:\\");
      CreateRawKey(HKEY_LOCAL_MACHINE, kCurrentVersionKey);
    }
    EXPECT_EQ(Folder(row.id, false), "");
  }
}

TEST_F(FolderPathTest, TheTempFolderAlwaysEndsInASeparator) {
  // Covers a path without a final separator, one that has it already, and the root, which is
  // nothing but a separator.
  for (const char* tmpdir : {"/scratch", "/scratch/", "/"}) {
    SCOPED_TRACE(tmpdir);
    env_.Set("TMPDIR", tmpdir);
    const std::string folder = Folder(kFolderIdTemp, false);
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.back() == '\\' || folder.back() == '/');
    // Takes the last two characters, or the whole string when there is just one: for "/" the
    // expression size() - 2 would wrap around to a huge offset.
    EXPECT_NE(folder.substr(folder.size() > 1 ? folder.size() - 2 : 0), "/\\")
        << "no second separator";
  }
}

TEST_F(FolderPathTest, TheUserProfileNeedsTheWindowsFolder) {
  // This path has 301 characters, more than MAX_PATH, so no Windows folder can be determined below
  // it.
  env_.Set("VORLEX_HOME", "/" + std::string(300, 'x'));
  EXPECT_EQ(Folder(kFolderIdProfiles, false), "");
  EXPECT_EQ(Folder(kFolderIdUserProfile, false), "") << "not just the user name";
}

}  // namespace
