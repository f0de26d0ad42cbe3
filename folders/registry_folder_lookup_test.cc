/*
 * Checks the registry lookups against values that each test first writes with the raw setup
 * helpers. The calls under test go through Look, which also compares the number of open registry
 * handles before and after. Table rows pair a value name or a lookup with the text expected back,
 * and missing values expect an empty string.
 */
#include "folders/registry_folder_lookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "folders/product_registry.h"
#include "folders/registry_setup_for_testing.h"
#include "platform/fs/installation.h"
#include "tests/support/temp_installation.h"

namespace {

// Repeated here because the lookup code keeps its own constant in an unnamed namespace.
constexpr char kCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// GoogleTest builds a new fixture object for each test, so installation_ is set up afresh every
// time and tests can't rely on values written by another.
class RegistryFolderLookupTest : public ::testing::Test {
 protected:
  // A lookup, checked to leave no key open.
  std::string Look(const std::function<std::string()>& lookup) {
    // Comparing with the count beforehand, not with zero, keeps handles opened elsewhere out of
    // the result.
    const int before = RegOpenHandleCount();
    std::string result = lookup();
    // This has to be EXPECT: the ASSERT macros return without a value, which doesn't compile in a
    // function returning a string.
    EXPECT_EQ(RegOpenHandleCount(), before) << "the lookup closed its key";
    return result;
  }

  TempInstallation installation_;
};

TEST_F(RegistryFolderLookupTest, ProductFolderGetsOneTrailingSeparator) {
  struct Row {
    const char* label;
    const char* stored;  // null: no value
    const char* expected;
  };
  constexpr Row kRows[] = {
      {"plain", "D:\\Data", "D:\\Data\\"},
      {"with backslash", "D:\\Data\\", "D:\\Data\\"},
      {"with slashes", "D:/Data/", "D:/Data/"},
      {"empty", "", ""},
      {"not expanded", "%ProgramFiles%\\Vorlex", "%ProgramFiles%\\Vorlex\\"},
      {"missing", nullptr, ""},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    // The label doubles as the value name, so rows share one key without overwriting each other.
    // The "missing" row writes nothing and looks up a name that was never stored.
    if (row.stored != nullptr)
      SetRawString(HKEY_LOCAL_MACHINE, kProductFoldersKey, row.label, row.stored);
    EXPECT_EQ(Look([&] { return GetProductFolder(row.label); }), row.expected);
  }
}

TEST_F(RegistryFolderLookupTest, ProductFolderWithoutANameReadsRoot) {
  // The order matters: this call must run before CreateRawKey to cover the missing key, and the
  // next one before Root is written to cover the missing value.
  EXPECT_EQ(Look([] { return GetProductFolder(nullptr); }), "") << "no hive, no key";
  CreateRawKey(HKEY_LOCAL_MACHINE, kProductFoldersKey);
  EXPECT_EQ(Look([] { return GetProductFolder(nullptr); }), "") << "no Root value";
  SetRawString(HKEY_LOCAL_MACHINE, kProductFoldersKey, kFolderRoot, "C:\\Kestrelon");
  EXPECT_EQ(Look([] { return GetProductFolder(nullptr); }), "C:\\Kestrelon\\");
  // Nothing is cached: a changed value counts at the next call.
  SetRawString(HKEY_LOCAL_MACHINE, kProductFoldersKey, kFolderRoot, "E:\\Moved");
  EXPECT_EQ(Look([] { return GetProductFolder(nullptr); }), "E:\\Moved\\");
}

TEST_F(RegistryFolderLookupTest, LookupsReadAReadOnlyHive) {
  SetRawString(HKEY_LOCAL_MACHINE, kProductFoldersKey, kFolderTdx, "C:\\Kestrelon\\TDX");
  // The value has to be written before the hive file loses its write permission. ASSERT stops the
  // test if chmod fails, since the lookup below would then prove nothing about read-only hives.
  ASSERT_EQ(chmod(MachineHivePath().c_str(), 0444), 0);
  EXPECT_EQ(Look([] { return GetProductFolder(kFolderTdx); }), "C:\\Kestrelon\\TDX\\");
}

TEST_F(RegistryFolderLookupTest, ProductAppPathIsTakenAsStored) {
  SetRawString(HKEY_LOCAL_MACHINE, kProductAppsKey, "Editor", "C:\\Kestrelon\\editor.exe");
  SetRawString(HKEY_LOCAL_MACHINE, kProductAppsKey, "Folder", "C:\\Kestrelon");
  // A null name stores the unnamed value, which the null row below reads back.
  SetRawString(HKEY_LOCAL_MACHINE, kProductAppsKey, nullptr, "C:\\Kestrelon\\main.exe");
  struct Row {
    const char* name;
    const char* expected;
  };
  constexpr Row kRows[] = {
      {"Editor", "C:\\Kestrelon\\editor.exe"},
      {"Folder", "C:\\Kestrelon"},  // no separator added
      {nullptr, "C:\\Kestrelon\\main.exe"},
      {"Missing", ""},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name ? row.name : "<unnamed>");
    EXPECT_EQ(Look([&] { return GetProductAppPath(row.name); }), row.expected);
  }
}

TEST_F(RegistryFolderLookupTest, WindowsAndShellFolderSettings) {
  SetRawString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, "ProgramFilesDir", "C:\\Program Files");
  SetRawString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, "Cache", "M:\\Cache");
  // Same value name, different data in each hive, so a lookup that picked the wrong root would
  // return the wrong drive letter.
  SetRawString(HKEY_CURRENT_USER, kCurrentVersionKey, "Cache", "U:\\Cache");
  struct Row {
    const char* label;
    std::function<std::string()> lookup;
    const char* expected;
  };
  // Not constexpr like the other tables, because std::function is not a literal type.
  const Row kRows[] = {
      {"windows setting", [] { return GetWindowsSetting("ProgramFilesDir"); }, "C:\\Program Files"},
      {"windows setting missing", [] { return GetWindowsSetting("MediaPath"); }, ""},
      {"machine", [] { return GetShellFolderSetting("Cache", true); }, "M:\\Cache"},
      {"user", [] { return GetShellFolderSetting("Cache", false); }, "U:\\Cache"},
      {"user missing", [] { return GetShellFolderSetting("History", false); }, ""},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(Look(row.lookup), row.expected);
  }
}

}  // namespace
