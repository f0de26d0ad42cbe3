/*
 * Tests the mapping from CSIDL numbers to host paths against a made-up user. The fixture points
 * HOME and the XDG variables into a temporary installation and writes a user-dirs.dirs file there,
 * so the expected paths are known before a test body runs. LookUp takes a number through the whole
 * chain of item list, ANSI path and release, and the table tests compare its answer with the UTF-8
 * path from ShellFolderHostPath.
 */
#include "platform/shell/shell_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/codepage/codepage.h"
#include "platform/com/hresult.h"
#include "platform/shell/path_limits.h"
#include "platform/shell/scoped_env_for_testing.h"
#include "tests/support/temp_installation.h"

namespace {

// A fake user: home, XDG base folders and a user-dirs.dirs file, all inside
// a temporary installation (which also holds the Windows folder).
class ShellFoldersTest : public ::testing::Test {
 protected:
  ShellFoldersTest() {
    env_.Set("HOME", Home());
    env_.Set("XDG_CONFIG_HOME", installation_.Path("config"));
    env_.Set("XDG_DATA_HOME", installation_.Path("data"));
    env_.Set("XDG_CACHE_HOME", installation_.Path("cache"));
    // The folder has to exist before the stream below opens: ofstream creates a file but no parent
    // folders, and a failed open would go unreported here.
    std::filesystem::create_directories(installation_.Path("config"));
    // One entry uses $HOME and one is absolute, so both forms are read. Templates, Music and
    // Videos are left out on purpose for the rows that expect the default names under the home
    // folder. The temporary stream closes at the end of the statement, so the file is complete
    // before a test reads it.
    std::ofstream(installation_.Path("config/user-dirs.dirs"))
        << "XDG_DESKTOP_DIR=\"$HOME/Стол\"\n"
        << "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n"
        << "XDG_PICTURES_DIR=\"$HOME/Pics\"\n";
  }

  std::string Home() const { return installation_.Path("home"); }

  // The ANSI path SHGetPathFromIDListA gives for `csidl`, or nullopt when
  // the folder has no file-system path.
  std::optional<std::string> LookUp(int csidl) {
    LPITEMIDLIST list = nullptr;
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, csidl, &list), S_OK);
    EXPECT_NE(list, nullptr);
    // The buffer starts with text so that the check below can tell an emptied buffer from one that
    // was not written.
    char path[MAX_PATH] = "untouched";
    const BOOL found = SHGetPathFromIDListA(list, path);
    // The path is already in the local buffer, so the list can go before the result is examined
    // and neither return leaks it.
    ILFree(list);
    if (!found) {
      EXPECT_STREQ(path, "") << "no path leaves the buffer empty";
      return std::nullopt;
    }
    return std::string(path);
  }

  // Declared before env_, so it is destroyed after it: the variables are dealt with while the
  // folders they name still exist.
  TempInstallation installation_;
  ScopedEnvForTesting env_;
};

TEST_F(ShellFoldersTest, FoldersWithAHostCounterpart) {
  const std::string home = Home();
  const std::string install = installation_.root();
  struct Row {
    int csidl;
    std::string expected;  // UTF-8
  };
  const Row rows[] = {
      {CSIDL_DESKTOP, home + "/Стол"},
      {CSIDL_DESKTOPDIRECTORY, home + "/Стол"},
      {CSIDL_PERSONAL, "/srv/docs"},
      {CSIDL_MYPICTURES, home + "/Pics"},
      {CSIDL_TEMPLATES, home + "/Templates"},
      {CSIDL_MYMUSIC, home + "/Music"},
      {CSIDL_MYVIDEO, home + "/Videos"},
      {CSIDL_APPDATA, installation_.Path("config")},
      {CSIDL_LOCAL_APPDATA, installation_.Path("data")},
      {CSIDL_INTERNET_CACHE, installation_.Path("cache")},
      {CSIDL_FONTS, installation_.Path("data/fonts")},
      {CSIDL_PROGRAMS, installation_.Path("data/applications")},
      {CSIDL_STARTMENU, installation_.Path("data/applications")},
      {CSIDL_STARTUP, installation_.Path("config/autostart")},
      {CSIDL_COMMON_PROGRAMS, "/usr/share/applications"},
      {CSIDL_COMMON_STARTMENU, "/usr/share/applications"},
      {CSIDL_COMMON_STARTUP, "/etc/xdg/autostart"},
      {CSIDL_COMMON_APPDATA, "/etc/xdg"},
      {CSIDL_PROFILE, home},
      {CSIDL_WINDOWS, install + "/Windows"},
      {CSIDL_SYSTEM, install + "/Windows/System32"},
      {CSIDL_PERSONAL | 0x8000, "/srv/docs"},  // flag bits are ignored
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.csidl);
    // LookUp answers in the ANSI code page, so the UTF-8 expectation is converted for it; the host
    // path on the next line is compared as it is.
    EXPECT_EQ(LookUp(row.csidl), AnsiFromUtf8(row.expected));
    EXPECT_EQ(ShellFolderHostPath(row.csidl), row.expected);
  }
}

TEST_F(ShellFoldersTest, PathsAreInTheAnsiCodePage) {
  // The literal bytes below spell "Стол" only in code page 1251, so another code page stops the
  // test here.
  ASSERT_EQ(GetACP(), 1251u);
  EXPECT_EQ(LookUp(CSIDL_DESKTOP), AnsiFromUtf8(Home()) + "/\xD1\xF2\xEE\xEB");
}

TEST_F(ShellFoldersTest, FoldersWithoutAFileSystemPath) {
  constexpr int kRows[] = {
      // no Linux counterpart
      CSIDL_FAVORITES, CSIDL_RECENT, CSIDL_SENDTO, CSIDL_NETHOOD, CSIDL_PRINTHOOD,
      CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_COOKIES, CSIDL_HISTORY, CSIDL_PROGRAM_FILES,
      // virtual
      CSIDL_CONTROLS, CSIDL_PRINTERS, CSIDL_BITBUCKET, CSIDL_DRIVES, CSIDL_NETWORK,
      CSIDL_INTERNET, CSIDL_CONNECTIONS};
  for (int csidl : kRows) {
    SCOPED_TRACE(csidl);
    EXPECT_EQ(LookUp(csidl), std::nullopt);
    EXPECT_EQ(ShellFolderHostPath(csidl), "");
  }
}

TEST_F(ShellFoldersTest, UnknownNumbersAreInvalidArguments) {
  // Gaps in the numbering (0x0f, 0x32, 0x3c), numbers past the last one, and values that stay
  // unknown without the flag bits: 0x7fffffff less 0xff00 is 0x7fff00ff.
  constexpr int kRows[] = {0x0f, 0x32, 0x3c, 0x3e, 0xff, -1, 0x7fffffff};
  for (int csidl : kRows) {
    SCOPED_TRACE(csidl);
    // A non-null start value, which is only compared, shows that the failing call itself writes
    // the null.
    LPITEMIDLIST list = reinterpret_cast<LPITEMIDLIST>(this);
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, csidl, &list), E_INVALIDARG);
    EXPECT_EQ(list, nullptr);
  }
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, nullptr), E_POINTER);
}

TEST_F(ShellFoldersTest, PathThatDoesNotFitIsRefused) {
  // The slash and MAX_PATH letters make MAX_PATH + 1 characters, too long even without the zero.
  // LookUp still expects the item list to be made; only the step from list to path fails.
  env_.Set("HOME", "/" + std::string(MAX_PATH, 'h'));
  EXPECT_EQ(LookUp(CSIDL_PROFILE), std::nullopt);
  char path[MAX_PATH] = "untouched";
  EXPECT_EQ(SHGetPathFromIDListA(nullptr, path), FALSE);
  EXPECT_STREQ(path, "");
  ILFree(nullptr);
}

}  // namespace
