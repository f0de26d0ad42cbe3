/*
 * Checks HostPath against a small tree of real files, since its result depends on which names
 * exist on disk. Most cases are rows of a table that pair a Windows-style path with the expected
 * host path below drive C:. Separate tests cover other drives, the host root, relative paths, an
 * embedded zero and a file used as a folder. The tree holds names that differ only in case, so it
 * needs a case-sensitive file system.
 */
#include "platform/fs/host_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/codepage/codepage.h"
#include "tests/support/temp_installation.h"

namespace {

namespace fs = std::filesystem;

// An installation whose drive C: holds (host names, UTF-8):
//   kw/law.bdb  Data/en-ru/infobdb.tdx  Dup/Name.txt  Dup/NAME.TXT
//   Exact/File.txt  Exact/FILE.TXT  Данные/Закон.bdb  über.txt
class HostPathTest : public testing::Test {
 protected:
  void SetUp() override {
    // The rows spell Cyrillic names as windows-1251 bytes, which would mean other letters under
    // another code page.
    if (GetACP() != 1251) GTEST_SKIP() << "VORLEX_CODEPAGE is set";
    for (const char* file : {"kw/law.bdb", "Data/en-ru/infobdb.tdx", "Dup/Name.txt", "Dup/NAME.TXT",
                             "Exact/File.txt", "Exact/FILE.TXT", "Данные/Закон.bdb", "über.txt"}) {
      const fs::path path = fs::path(drive_c()) / file;
      fs::create_directories(path.parent_path());
      std::ofstream(path) << "x";
    }
  }

  // Has no trailing slash, so the expected tails in the table bring their own, and "C:" alone
  // expects an empty tail.
  std::string drive_c() const { return installation_.Path("drive_c"); }

  TempInstallation installation_;
};

struct Row {
  const char* name;
  const char* windows_path;  // ANSI (windows-1251)
  const char* below_drive_c;
};

// Where rows look alike, the lookup differs. For "C:\Dup\name.txt" two entries match and neither
// is spelled that way, so the name stays; "C:\Exact\FILE.TXT" exists as written and needs no
// search. Under the missing "Nope" the search stops, so "KW" is not turned into "kw". Dot
// components are passed through without a search, yet the "KW" after ".." is still resolved. The
// name "über.txt" does not survive conversion to windows-1251 and back, so "?BER.TXT" finds
// nothing.
constexpr Row kRows[] = {
    {"exact spelling", "C:\\kw\\law.bdb", "/kw/law.bdb"},
    {"upper case everywhere", "C:\\KW\\LAW.BDB", "/kw/law.bdb"},
    {"mixed case at each level", "c:\\dATA\\EN-RU\\InfoBdb.TDX", "/Data/en-ru/infobdb.tdx"},
    {"forward slashes", "C:/kw/Law.bdb", "/kw/law.bdb"},
    {"repeated separators", "C:\\\\kw\\\\\\law.bdb", "/kw/law.bdb"},
    {"trailing separator kept", "C:\\KW\\", "/kw/"},
    {"missing file keeps its name", "C:\\KW\\New File.BDB", "/kw/New File.BDB"},
    {"missing folder keeps the rest", "C:\\Nope\\KW\\LAW.BDB", "/Nope/KW/LAW.BDB"},
    {"ambiguous name stays as written", "C:\\Dup\\name.txt", "/Dup/name.txt"},
    {"exact spelling wins over others", "C:\\Exact\\FILE.TXT", "/Exact/FILE.TXT"},
    {"exact spelling wins, other case", "C:\\exact\\File.txt", "/Exact/File.txt"},
    {"cyrillic upper case", "C:\\\xC4\xC0\xCD\xCD\xDB\xC5\\\xC7\xC0\xCA\xCE\xCD.BDB",
     "/Данные/Закон.bdb"},
    {"cyrillic lower case", "C:\\\xE4\xE0\xED\xED\xFB\xE5\\\xE7\xE0\xEA\xEE\xED.bdb",
     "/Данные/Закон.bdb"},
    {"missing cyrillic name goes to utf-8", "C:\\\xCD\xEE\xE2\xFB\xE9", "/Новый"},
    {"a host name without an ansi form never matches", "C:\\?BER.TXT", "/?BER.TXT"},
    {"dot components pass", "C:\\kw\\..\\KW\\.\\LAW.BDB", "/kw/../kw/./law.bdb"},
    {"dot components of a path that exists as written", "C:\\kw\\..\\kw\\.\\law.bdb",
     "/kw/../kw/./law.bdb"},
    {"trailing separator of a folder as written", "C:\\kw\\", "/kw/"},
    {"trailing separator after a file", "C:\\kw\\LAW.BDB\\", "/kw/law.bdb/"},
    {"drive alone", "C:", ""},
    {"drive root", "C:\\", "/"},
    {"drive-relative form", "c:kw\\LAW.bdb", "/kw/law.bdb"},
};

TEST_F(HostPathTest, Mapping) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(HostPath(row.windows_path), drive_c() + row.below_drive_c);
  }
}

TEST_F(HostPathTest, OtherDrivesAndTheHostRoot) {
  // SetUp makes no drive_d folder, so the components below it are kept as written.
  EXPECT_EQ(HostPath("D:\\Data\\x"), installation_.Path("drive_d/Data/x"));
  EXPECT_EQ(HostPath("Z:\\"), "/");
  EXPECT_EQ(HostPath("\\"), "/");
  EXPECT_EQ(HostPath(""), "");
  // Builds the Z: form of a host path, with backslashes throughout, to show that Z: leads to the
  // same file as the plain host path checked after it.
  std::string windows_form = "z:" + drive_c() + "/KW/LAW.BDB";
  for (char& c : windows_form) c = c == '/' ? '\\' : c;
  EXPECT_EQ(HostPath(windows_form), drive_c() + "/kw/law.bdb");
  EXPECT_EQ(HostPath(drive_c() + "/KW/LAW.BDB"), drive_c() + "/kw/law.bdb");
}

TEST_F(HostPathTest, RelativePathsStayRelative) {
  const fs::path saved = fs::current_path();
  // The current folder belongs to the whole process, so it is put back at the end. The checks use
  // EXPECT, which carries on after a mismatch and so still reaches that line.
  fs::current_path(drive_c());
  EXPECT_EQ(HostPath("KW\\LAW.BDB"), "kw/law.bdb");
  EXPECT_EQ(HostPath("data\\\\EN-RU\\"), "Data/en-ru/");
  EXPECT_EQ(HostPath("missing\\LAW.BDB"), "missing/LAW.BDB");
  EXPECT_EQ(HostPath(".\\kw"), "./kw");
  fs::current_path(saved);
}

TEST_F(HostPathTest, PathEndsAtItsFirstZero) {
  // The length 9 takes in the bytes after the zero; a plain literal would already end at "KW" and
  // prove nothing.
  EXPECT_EQ(HostPath(std::string_view("C:\\KW\0\\x", 9)), drive_c() + "/kw");
}

TEST_F(HostPathTest, AFileInThePathIsNoFolder) {
  // Neither lstat below a regular file nor opendir on it succeeds, so "INNER" is kept as written.
  EXPECT_EQ(HostPath("C:\\kw\\law.bdb\\INNER"), drive_c() + "/kw/law.bdb/INNER");
}

}  // namespace
