// RegistryKey: opening, creating, closing, attaching, parent and child keys,
// the zero root and the string-table variants.
#include "folders/registry_key.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "folders/registry_setup_for_testing.h"
#include "platform/codepage/codepage.h"
#include "platform/fs/installation.h"
#include "platform/ui/module_state.h"
#include "tests/support/temp_installation.h"

namespace {

// Runs RegistryKey against the hives of a temporary installation and compares its return values,
// last error, path, root and handle with what the hives really hold. The Raw helpers prepare and
// inspect keys without going through the object under test. Much of the checking concerns state
// that outlives a call: a failed open still changes the path, and the root outlives both Close and
// a later open under another root. The fixture counts open handles before the test body and again
// after its local objects are gone, so a leaked or doubly owned handle fails even a test that
// never mentions handles.
class RegistryKeyTest : public ::testing::Test {
 protected:
  // Every test ends with every key it opened closed again.
  void TearDown() override { EXPECT_EQ(RegOpenHandleCount(), handles_before_); }

  // Declared before the count on purpose: members are initialised in declaration order, so handles
  // opened while setting up the installation belong to the baseline.
  TempInstallation installation_;
  // A baseline instead of zero, so the tests compare differences, such as one more handle than
  // before, and do not depend on what the process already had open.
  const int handles_before_ = RegOpenHandleCount();
};

// Shortens the usual creation: no class name, full access, default security. The result is that of
// Create, and the caller still reads the failure reason from the key's LastError.
bool CreateKey(RegistryKey& key, HKEY root, const char* path, DWORD* disposition = nullptr) {
  return key.Create(root, path, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                    disposition);
}

TEST_F(RegistryKeyTest, ANewObjectIsClosed) {
  RegistryKey key;
  EXPECT_EQ(key.Path(), "");
  EXPECT_EQ(key.Key(), nullptr);
  EXPECT_EQ(key.Root(), nullptr);
  EXPECT_EQ(key.LastError(), ERROR_SUCCESS);
  // Close has no handle to close here, so its result comes from the stored last error, which is
  // still ERROR_SUCCESS.
  EXPECT_TRUE(key.Close());
}

TEST_F(RegistryKeyTest, AFailedOpenKeepsThePathAndTheRootButNoKey) {
  RegistryKey key;
  // The path and root are recorded even though nothing opens. Other operations build on this,
  // since child and parent keys are found from the recorded root and path, not from the handle.
  EXPECT_FALSE(key.Open(HKEY_LOCAL_MACHINE, "Software\\Missing", KEY_READ));
  EXPECT_EQ(key.LastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key.Path(), "Software\\Missing");
  EXPECT_EQ(key.Key(), nullptr);
  EXPECT_EQ(key.Root(), HKEY_LOCAL_MACHINE);

  // With no key open, Close keeps the last error and reports it.
  EXPECT_FALSE(key.Close());
  EXPECT_EQ(key.LastError(), ERROR_FILE_NOT_FOUND);
  // Close clears the path even when it returns false, so its result must not be taken to mean that
  // the object is unchanged.
  EXPECT_EQ(key.Path(), "");
  EXPECT_EQ(key.Root(), HKEY_LOCAL_MACHINE) << "the root survives Close";
}

TEST_F(RegistryKeyTest, OpenAndCreateRecordTheRegistrysAnswer) {
  struct Row {
    const char* label;
    bool create;
    REGSAM access;
    bool expected;
    LONG error;
    DWORD disposition;  // 0: none reported
  };
  // Rows run in order against one hive.
  constexpr Row kRows[] = {
      {"open before it exists", false, KEY_READ, false, ERROR_FILE_NOT_FOUND, 0},
      {"create it", true, KEY_ALL_ACCESS, true, ERROR_SUCCESS, REG_CREATED_NEW_KEY},
      {"create it again", true, KEY_ALL_ACCESS, true, ERROR_SUCCESS, REG_OPENED_EXISTING_KEY},
      {"open it", false, KEY_READ, true, ERROR_SUCCESS, 0},
  };
  // One object serves all four rows, so a successful open has to release the handle of the row
  // before it.
  RegistryKey key;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    // Reset for each row, so a value left by a Create row cannot pass for the answer of the Open
    // row that follows it.
    DWORD disposition = 0;
    const bool opened = row.create
                            ? key.Create(HKEY_LOCAL_MACHINE, "Software\\Kestrelon", nullptr,
                                         REG_OPTION_NON_VOLATILE, row.access, nullptr, &disposition)
                            : key.Open(HKEY_LOCAL_MACHINE, "Software\\Kestrelon", row.access);
    EXPECT_EQ(opened, row.expected);
    EXPECT_EQ(key.LastError(), row.error);
    EXPECT_EQ(key.Key() != nullptr, row.expected);
    EXPECT_EQ(key.Path(), "Software\\Kestrelon");
    EXPECT_EQ(disposition, row.disposition);
    // The expected surplus over the four rows is 0, 1, 1, 1. An open that kept the previous handle
    // would give 2 in the third row.
    EXPECT_EQ(RegOpenHandleCount(), handles_before_ + (row.expected ? 1 : 0))
        << "each open closes the key before";
  }
  EXPECT_TRUE(CreateKey(key, HKEY_LOCAL_MACHINE, "Software\\Other", nullptr))
      << "a null disposition is allowed";
  EXPECT_TRUE(key.Close());
  EXPECT_EQ(key.Key(), nullptr);
}

TEST_F(RegistryKeyTest, AReadOnlyHiveRefusesFullAccessButOpensForReading) {
  // The key has to exist before the hive file loses its write permission, since it could not be
  // created through a read-only hive.
  CreateRawKey(HKEY_LOCAL_MACHINE, "Software\\Kestrelon");
  ASSERT_EQ(chmod(MachineHivePath().c_str(), 0444), 0);
  RegistryKey key;
  EXPECT_FALSE(key.Open(HKEY_LOCAL_MACHINE, "Software\\Kestrelon", KEY_ALL_ACCESS));
  EXPECT_EQ(key.LastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(key.Open(HKEY_LOCAL_MACHINE, "Software\\Kestrelon", KEY_READ));
  // The successful open before this set the last error to ERROR_SUCCESS, so the
  // ERROR_ACCESS_DENIED checked next comes from the write and is not left over from the refused
  // open.
  EXPECT_FALSE(key.WriteString("Name", "text"));
  EXPECT_EQ(key.LastError(), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryKeyTest, TheFirstRootStaysRecorded) {
  CreateRawKey(HKEY_LOCAL_MACHINE, "Machine\\Key");
  CreateRawKey(HKEY_CURRENT_USER, "User\\Key");
  RegistryKey key;
  ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, "Machine\\Key", KEY_READ));
  // The second open succeeds below the user root, yet Root() goes on naming the machine root. From
  // here on the handle and the recorded root belong to different hives.
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "User\\Key", KEY_READ));
  EXPECT_EQ(key.Root(), HKEY_LOCAL_MACHINE);
  // So the parent is looked for below the machine root.
  EXPECT_FALSE(key.OpenParent());
  // "User\Key" was shortened to "User" before the open was tried. The machine hive holds only
  // "Machine", so the open fails, and the shortened path stays recorded.
  EXPECT_EQ(key.Path(), "User");
  EXPECT_EQ(key.LastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryKeyTest, AttachClosesTheOldKeyAndOwnsTheNewOne) {
  // The value lies in the user hive while the object first opens a machine key, so reading it
  // later proves which handle is in use.
  SetRawString(HKEY_CURRENT_USER, "Attached", "Name", "value");
  RegistryKey key;
  ASSERT_TRUE(CreateKey(key, HKEY_LOCAL_MACHINE, "Software\\Before"));
  HKEY raw = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Attached", 0, KEY_READ, &raw), ERROR_SUCCESS);
  // Two handles: the one inside the object and the raw one, which this test still owns.
  EXPECT_EQ(RegOpenHandleCount(), handles_before_ + 2);

  // Ownership of raw passes to the object here. Closing raw in the test as well would close it
  // twice.
  EXPECT_TRUE(key.Attach(raw));
  EXPECT_EQ(RegOpenHandleCount(), handles_before_ + 1) << "the old key was closed";
  EXPECT_EQ(key.Key(), raw);
  EXPECT_EQ(key.Path(), "") << "Close empties the path";
  // Attach cannot tell which root a bare handle came from, so the earlier root stays although the
  // handle now points into the user hive.
  EXPECT_EQ(key.Root(), HKEY_LOCAL_MACHINE);
  // Reading goes through the handle and ignores root and path, so it works with an empty path and
  // a root of another hive.
  EXPECT_EQ(key.ReadString("Name", nullptr), "value");
  // The destructor closes the attached handle (checked in TearDown).
}

TEST_F(RegistryKeyTest, OpenParentTakesThePathUpToItsLastBackslash) {
  struct Row {
    const char* path;
    bool expected;
    const char* parent_path;  // the path afterwards
  };
  constexpr Row kRows[] = {
      {"A\\B\\C", true, "A\\B"},
      {"A\\B", true, "A"},
      {"A", false, "A"},  // no backslash: nothing opened, the key stays
  };
  // Creating the deepest key also creates A and A\B, which the other rows open and the parents
  // need.
  CreateRawKey(HKEY_LOCAL_MACHINE, "A\\B\\C");
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.path);
    // A fresh object for each row, because OpenParent rewrites the path and the next row must
    // start from its own.
    RegistryKey key;
    ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, row.path, KEY_READ));
    EXPECT_EQ(key.OpenParent(), row.expected);
    EXPECT_EQ(key.Path(), row.parent_path);
    // Holds in the failing row too: for "A" the method gives up before closing anything, so the
    // key opened above is still there.
    EXPECT_NE(key.Key(), nullptr);
  }
  RegistryKey fresh;
  EXPECT_FALSE(fresh.OpenParent());
}

TEST_F(RegistryKeyTest, AFailedOpenSubKeyLeavesItsPathForTheNextOne) {
  CreateRawKey(HKEY_LOCAL_MACHINE, "Base");
  RegistryKey key;
  ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, "Base", KEY_READ));
  // The name is appended to the path before the open is tried, and a failure does not take it off
  // again.
  EXPECT_FALSE(key.OpenSubKey("Missing", false));
  EXPECT_EQ(key.Path(), "Base\\Missing");
  // Continues from "Base\Missing", so creating "Made" also creates the key that was missing a
  // moment ago. A caller that wants "Base\Made" has to open "Base" again first.
  ASSERT_TRUE(key.OpenSubKey("Made", true));
  EXPECT_EQ(key.Path(), "Base\\Missing\\Made");
}

TEST_F(RegistryKeyTest, OpenSubKeyOpensOrCreatesBelowTheRecordedRoot) {
  struct Row {
    const char* name;
    bool create;
    bool expected;
    LONG error;
  };
  constexpr Row kRows[] = {
      {"Child", false, true, ERROR_SUCCESS},
      {"Missing", false, false, ERROR_FILE_NOT_FOUND},
      {"Made", true, true, ERROR_SUCCESS},
  };
  CreateRawKey(HKEY_LOCAL_MACHINE, "Base\\Child");
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    RegistryKey key;
    // Opened for reading only, and the "Made" row still creates its key: the child is created from
    // the recorded root and the joined path, not through this handle.
    ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, "Base", KEY_READ));
    EXPECT_EQ(key.OpenSubKey(row.name, row.create), row.expected);
    EXPECT_EQ(key.LastError(), row.error);
    EXPECT_EQ(key.Path(), std::string("Base\\") + row.name);
    EXPECT_EQ(key.Key() != nullptr, row.expected);
    // Asks the hive itself, so the failing row also proves that a plain open did not create the
    // key.
    EXPECT_EQ(RawKeyExists(HKEY_LOCAL_MACHINE, key.Path().c_str()), row.expected);
  }
}

TEST_F(RegistryKeyTest, WithoutARecordedRootChildOperationsFail) {
  RegistryKey key;
  // A null root passed to Open or Create means the application settings key. A child operation
  // without a recorded root must fail instead of falling into that meaning, even when asked to
  // create.
  EXPECT_FALSE(key.OpenSubKey("Settings", true));
  EXPECT_EQ(key.LastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(key.NewChildKey("Settings", true), nullptr);
  EXPECT_EQ(key.NewParentKey(), nullptr);
  EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, "Software")) << "nothing was created";
}

TEST_F(RegistryKeyTest, NewParentAndChildKeysAreSeparateObjects) {
  CreateRawKey(HKEY_LOCAL_MACHINE, "A\\B");
  RegistryKey key;
  ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, "A\\B", KEY_READ));

  // The parent gets its own handle and a copy of the root, so it can be used and deleted
  // independently of key.
  std::unique_ptr<RegistryKey> parent = key.NewParentKey();
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->Path(), "A");
  EXPECT_EQ(parent->Root(), HKEY_LOCAL_MACHINE);
  EXPECT_EQ(parent->NewParentKey(), nullptr) << "A has no backslash";

  // Without the create flag a missing child gives a null pointer, and there is no object left to
  // ask for the error.
  EXPECT_EQ(key.NewChildKey("C", false), nullptr);
  std::unique_ptr<RegistryKey> created = key.NewChildKey("C", true);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Path(), "A\\B\\C");
  // Opens the key that created already holds. The two objects have separate handles, so deleting
  // one leaves the other usable.
  std::unique_ptr<RegistryKey> opened = key.NewChildKey("C", false);
  ASSERT_NE(opened, nullptr);
  EXPECT_NE(opened->Key(), created->Key());
  // Four handles: key, parent, created and opened. The two calls that returned null left none
  // behind.
  EXPECT_EQ(RegOpenHandleCount(), handles_before_ + 4);

  EXPECT_EQ(key.Path(), "A\\B") << "the original object is unchanged";
  parent.reset();
  created.reset();
  opened.reset();
  EXPECT_EQ(RegOpenHandleCount(), handles_before_ + 1) << "deleting an object closes its key";
}

TEST_F(RegistryKeyTest, AZeroRootIsTheApplicationSettingsKey) {
  struct Row {
    const char* registry_key;
    const char* profile;
    const char* sub_key;
    const char* expected_path;
  };
  // The rows cover how the pieces are joined: a backslash is added after the registry key only if
  // it is missing, an empty profile leaves no doubled backslash, and a null subkey keeps the
  // trailing one.
  constexpr Row kRows[] = {
      {"Kestrelon\\Vorlex 5\\", "TDX", "Settings", "Software\\Kestrelon\\Vorlex 5\\TDX\\Settings"},
      {"Kestrelon\\Vorlex 5", "TDX", "Settings", "Software\\Kestrelon\\Vorlex 5\\TDX\\Settings"},
      {"Kestrelon\\Vorlex 5\\", "TDX", nullptr, "Software\\Kestrelon\\Vorlex 5\\TDX\\"},
      {"Kestrelon\\Vorlex 5\\", "", "Settings", "Software\\Kestrelon\\Vorlex 5\\Settings"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.expected_path);
    // Declared before the scope that points to it, so it is destroyed after the scope has ended.
    ModuleState state;
    state.registry_key = row.registry_key;
    state.profile_name = row.profile;
    ModuleStateScope scope(&state);

    RegistryKey key;
    ASSERT_TRUE(CreateKey(key, nullptr, row.sub_key));
    // The null root is replaced before it is recorded, so later child and parent calls see a real
    // root.
    EXPECT_EQ(key.Root(), HKEY_CURRENT_USER);
    EXPECT_EQ(key.Path(), row.expected_path);
    EXPECT_TRUE(key.WriteInt("LastDirID", 7));
    // The number 7 is stored low byte first as 07 00 00 00. The explicit length 4 is needed
    // because the literal contains zero bytes.
    EXPECT_EQ(ReadRawValue(HKEY_CURRENT_USER, row.expected_path, "LastDirID"),
              (RawValue{REG_DWORD, std::string("\x07\0\0\0", 4)}));
    EXPECT_FALSE(RawKeyExists(HKEY_LOCAL_MACHINE, "Software\\Kestrelon"));

    RegistryKey missing;
    // Open resolves a null root as Create does, but must not create the key. The root is recorded
    // in spite of the failure.
    EXPECT_FALSE(missing.Open(nullptr, "Missing", KEY_READ));
    EXPECT_EQ(missing.LastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing.Root(), HKEY_CURRENT_USER);
  }
}

// A small string table, as a library's resources hold it.
constexpr UINT kFoldersKeyId = 101;
constexpr UINT kTdxId = 102;
constexpr UINT kCyrillicId = 103;
// Deliberately absent from the table below, to provoke a failed lookup.
constexpr UINT kMissingId = 999;
// The entry with id 0 and a null text ends the table, so new strings go before it.
constexpr StringResource kStrings[] = {
    {kFoldersKeyId, "Software\\Kestrelon\\Vorlex 5\\Folders"},
    {kTdxId, "TDX"},
    {kCyrillicId, "Словари"},
    {0, nullptr},
};

TEST_F(RegistryKeyTest, ByIdVariantsReadTheCurrentModulesStringTable) {
  ModuleState state;
  state.strings = kStrings;
  ModuleStateScope scope(&state);

  RegistryKey key;
  ASSERT_TRUE(key.CreateById(HKEY_LOCAL_MACHINE, kFoldersKeyId, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             nullptr));
  EXPECT_EQ(key.Path(), "Software\\Kestrelon\\Vorlex 5\\Folders");
  ASSERT_TRUE(key.OpenById(HKEY_LOCAL_MACHINE, kFoldersKeyId, KEY_READ));
  // Fails because the key does not exist yet, and leaves "TDX" at the end of the path.
  EXPECT_FALSE(key.OpenSubKeyById(kTdxId, false));
  // Opening again resets the path. Without this step the next call would create Folders\TDX\TDX.
  ASSERT_TRUE(key.OpenById(HKEY_LOCAL_MACHINE, kFoldersKeyId, KEY_READ));
  ASSERT_TRUE(key.OpenSubKeyById(kTdxId, true));
  EXPECT_EQ(key.Path(), "Software\\Kestrelon\\Vorlex 5\\Folders\\TDX");

  std::unique_ptr<RegistryKey> child = key.NewChildKeyById(kCyrillicId, true);
  ASSERT_NE(child, nullptr);
  // The literal is UTF-8 while registry paths are kept in the ANSI code page, so the expected name
  // has to be converted before comparing.
  const std::string ansi_name = AnsiFromUtf8("Словари");
  EXPECT_EQ(child->Path(), "Software\\Kestrelon\\Vorlex 5\\Folders\\TDX\\" + ansi_name);
  // Guards the comparison above: if the conversion changed nothing, that check would also pass for
  // an unconverted name.
  EXPECT_NE(ansi_name, "Словари") << "the name is in the ANSI code page";
}

TEST_F(RegistryKeyTest, AMissingStringFailsWithoutTouchingTheKey) {
  CreateRawKey(HKEY_LOCAL_MACHINE, "Base");
  ModuleState state;
  state.strings = kStrings;
  ModuleStateScope scope(&state);

  enum class Call { kOpen, kCreate, kOpenSubKey };
  constexpr Call kCalls[] = {Call::kOpen, Call::kCreate, Call::kOpenSubKey};
  for (const Call call : kCalls) {
    SCOPED_TRACE(static_cast<int>(call));
    RegistryKey key;
    ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, "Base", KEY_READ));
    // The handle is remembered because comparing paths alone would miss a key that was closed and
    // opened again.
    const HKEY before = key.Key();
    // Starts as true, so a case that forgot to assign it would fail the check below.
    bool result = true;
    switch (call) {
      case Call::kOpen:
        result = key.OpenById(HKEY_LOCAL_MACHINE, kMissingId, KEY_READ);
        break;
      case Call::kCreate:
        result = key.CreateById(HKEY_LOCAL_MACHINE, kMissingId, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                nullptr);
        break;
      case Call::kOpenSubKey:
        result = key.OpenSubKeyById(kMissingId, true);
        break;
    }
    EXPECT_FALSE(result);
    // The text is looked up before the old key is closed. The lookup error is recorded, while
    // handle and path keep their values.
    EXPECT_EQ(key.LastError(), kErrorResourceNameNotFound);
    EXPECT_EQ(key.Key(), before);
    EXPECT_EQ(key.Path(), "Base");
    EXPECT_EQ(key.NewChildKeyById(kMissingId, true), nullptr);
  }
}

}  // namespace
