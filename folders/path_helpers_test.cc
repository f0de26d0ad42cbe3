#include "folders/path_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct UnaryRow {
  const char* path;
  const char* expected;
};

struct NamedRow {
  const char* path;
  const char* name;  // may be null
  const char* expected;
};

TEST(PathHelpersTest, AddTrailingSeparator) {
  constexpr UnaryRow kRows[] = {
      {"", ""},  // an empty path stays empty
      {"C:\\dir", "C:\\dir\\"},
      {"C:\\dir\\", "C:\\dir\\"},
      {"D:/Data/", "D:/Data/"},  // a forward slash counts
      {"a", "a\\"},
  };
  for (const UnaryRow& row : kRows) {
    SCOPED_TRACE(row.path);
    std::string path = row.path;
    AddTrailingSeparator(path);
    EXPECT_EQ(path, row.expected);
  }
}

TEST(PathHelpersTest, AppendPathComponentAndJoinPath) {
  constexpr NamedRow kRows[] = {
      {"", "x", "x"},                  // an empty path becomes just the name
      {"C:\\a", "\\b", "C:\\a\\\\b"},  // the name's own separator is kept
      {"C:\\a", "b", "C:\\a\\b"},
      {"C:\\a\\", "b", "C:\\a\\b"},
      {"C:/a/", "b", "C:/a/b"},
      {"C:\\a", nullptr, "C:\\a\\"},  // a null name appends nothing
      {"", nullptr, ""},
      {"C:\\a", "", "C:\\a\\"},
  };
  for (const NamedRow& row : kRows) {
    SCOPED_TRACE(std::string(row.path) + " + " + (row.name ? row.name : "<null>"));
    std::string path = row.path;
    AppendPathComponent(path, row.name);
    EXPECT_EQ(path, row.expected);

    const std::string original = row.path;
    EXPECT_EQ(JoinPath(original, row.name), row.expected);
    EXPECT_EQ(original, row.path) << "JoinPath leaves its argument alone";
  }
}

TEST(PathHelpersTest, StripTrailingSeparator) {
  constexpr UnaryRow kRows[] = {
      {"C:\\", "C:\\"},  // a drive root stays
      {"C:/", "C:/"},      {"C:\\dir\\", "C:\\dir"},
      {"\\", "\\"},  // a lone separator stays
      {"/", "/"},          {"", ""},
      {"dir//", "dir/"},  // one separator only
      {"dir\\/", "dir\\"}, {"dir", "dir"},
      {"ab\\", "ab"},  // three characters, but no drive
      {"C:\\\\", "C:\\"},
  };
  for (const UnaryRow& row : kRows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(StripTrailingSeparator(row.path), row.expected);
  }
}

TEST(PathHelpersTest, GetPathFolder) {
  constexpr UnaryRow kRows[] = {
      {"C:\\dir\\name.txt", "C:\\dir\\"},
      {"C:\\dir\\", "C:\\dir\\"},
      {"name.txt", ""},
      {"C:/dir/name.txt", ""},  // forward slashes are not considered
      {"\\name", "\\"},
      {"", ""},
  };
  for (const UnaryRow& row : kRows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(GetPathFolder(row.path), row.expected);
  }
}

TEST(PathHelpersTest, GetPathFileName) {
  constexpr UnaryRow kRows[] = {
      {"C:\\dir\\name.txt", "name.txt"},
      {"C:\\dir\\", "C:\\dir\\"},  // ends in the backslash: the whole path
      {"name", "name"},
      {"C:/dir/name", "C:/dir/name"},
      {"", ""},
  };
  for (const UnaryRow& row : kRows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(GetPathFileName(row.path), row.expected);
  }
}

TEST(PathHelpersTest, GetPathFileTitle) {
  constexpr UnaryRow kRows[] = {
      {"C:\\dir\\name.txt", "name"},
      {"name.", "name."},  // ends in the dot: the whole name
      {"a.b.c", "a.b"},
      {"C:\\a.b\\file", "file"},  // a dot in the folder does not count
      {"C:\\dir\\", "C:\\dir\\"},
      {".profile", ""},
      {"name", "name"},
  };
  for (const UnaryRow& row : kRows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(GetPathFileTitle(row.path), row.expected);
  }
}

TEST(PathHelpersTest, GetPathExtension) {
  constexpr UnaryRow kRows[] = {
      {"C:\\dir\\name.txt", "txt"},
      {"C:\\a.b\\file", ""},  // a dot in the folder does not count
      {"name.", ""},
      {"a.b.c", "c"},
      {".profile", "profile"},
      {"name", ""},
  };
  for (const UnaryRow& row : kRows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(GetPathExtension(row.path), row.expected);
  }
}

TEST(PathHelpersTest, ReplaceExtensionChangesTheCallersPath) {
  constexpr NamedRow kRows[] = {
      {"C:\\dir\\name.txt", "bdb", "C:\\dir\\name.bdb"},
      {"C:\\dir\\name.txt", ".bdb", "C:\\dir\\name.bdb"},
      {"C:\\old.files\\name", ".bdb", "C:\\old.bdb"},  // the last dot anywhere
      {".profile", "x", ".profile.x"},                 // a dot at 0 is not cut
      {"name", "txt", "name.txt"},
      {"name.txt", "", "name."},  // an empty extension is a dot
      {"name", nullptr, "name."},
      {"a.b.c", "d", "a.b.d"},
  };
  for (const NamedRow& row : kRows) {
    SCOPED_TRACE(std::string(row.path) + " with " + (row.name ? row.name : "<null>"));
    std::string path = row.path;
    EXPECT_EQ(ReplaceExtension(path, row.name), row.expected);
    EXPECT_EQ(path, row.expected);
  }
}

TEST(PathHelpersTest, SetDefaultExtensionOnlyWithoutOne) {
  constexpr NamedRow kRows[] = {
      {"name", "txt", "name.txt"},
      {"name.doc", "txt", "name.doc"},
      {"name.", ".txt", "name.txt"},          // the trailing dot is replaced
      {"C:\\a.b\\file", "txt", "C:\\a.txt"},  // ReplaceExtension cuts at the folder's dot
      {"C:\\dir\\file", "txt", "C:\\dir\\file.txt"},
  };
  for (const NamedRow& row : kRows) {
    SCOPED_TRACE(std::string(row.path) + " with " + row.name);
    std::string path = row.path;
    EXPECT_EQ(SetDefaultExtension(path, row.name), row.expected);
    EXPECT_EQ(path, row.expected);
  }
}

}  // namespace
