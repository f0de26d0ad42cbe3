/*
 * Exercises the registry key functions through their public calls, with each test working on hives
 * that the fixture points at a temporary installation. Keys are made with CreateKey or
 * RegCreateKeyExA, then looked at through other handles, roots or spellings to show that they name
 * the same stored key. Value calls serve mainly as probes: what is written through one handle is
 * read through another, and ReadValue turns a failure into text such as "error 2". Handles are
 * closed along the way because the number of live handles is itself something that is tested.
 * Several tests also look at the hive files on disk, to tell reads from writes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/fs/installation.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_test_fixture.h"

namespace {

// Used to show that reading leaves no hive file behind and that the first write makes one. A
// failed stat counts as "not there", whatever its cause.
bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The subkey names of `key` in enumeration order.
std::vector<std::string> SubkeyNames(HKEY key) {
  std::vector<std::string> names;
  // The loop has no upper bound and relies on an error to end it. Any error does so, but one other
  // than ERROR_NO_MORE_ITEMS also fails the test, so a broken enumeration can't pass as a short
  // list.
  for (DWORD index = 0;; ++index) {
    char name[300];
    // Set again in each round because the call replaces it with the length of the name. Kept
    // outside the loop, it would shrink to the last name's length and the next longer name would
    // not fit.
    DWORD size = sizeof name;
    const LONG error = RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (error != ERROR_SUCCESS) {
      EXPECT_EQ(error, ERROR_NO_MORE_ITEMS);
      return names;
    }
    // After success size leaves out the ending zero, so it is the exact length of the name.
    names.emplace_back(name, size);
  }
}

using RegistryKeys = RegistryTest;

// Follows one key from creation to its last close and counts the live handles on the way.
TEST_F(RegistryKeys, CreateOpenAndClose) {
  HKEY created = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrelon\\Vorlex 5", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &created, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // Two missing parents were made as well, but only the key that was asked for gets a handle, so
  // the count goes up by one.
  EXPECT_EQ(RegOpenHandleCount(), handles_before_ + 1);

  HKEY again = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrelon\\Vorlex 5", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  // Opening a key again gives a separate handle, and each of the two has to be closed before the
  // count can return to handles_before_.
  EXPECT_NE(again, created);

  // The intermediate keys exist.
  for (const char* path : {"Software", "Software\\Kestrelon", "Software\\Kestrelon\\Vorlex 5"}) {
    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &opened), ERROR_SUCCESS) << path;
    EXPECT_EQ(RegCloseKey(opened), ERROR_SUCCESS);
  }
  EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(created), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenHandleCount(), handles_before_);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);  // predefined: nothing to do
}

TEST_F(RegistryKeys, OpenOfAMissingKey) {
  HKEY root = CreateKey("Software");
  // Starts as an arbitrary non-null value, its own address, so that the nullptr check below proves
  // the failed call cleared it.
  HKEY key = reinterpret_cast<HKEY>(&key);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Missing", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  // The first name is already missing, with a further one after it; the error is the same as for a
  // missing last name.
  EXPECT_EQ(RegOpenKeyExA(root, "Missing\\Deeper", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(root, "x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  RegCloseKey(root);
}

TEST_F(RegistryKeys, EmptySubKeyOpensTheSameKeyAgain) {
  HKEY key = CreateKey("Software\\Same");
  // Null and "" must behave alike in both open and create, so each goes through the same steps.
  for (LPCSTR sub_key : {static_cast<LPCSTR>(nullptr), ""}) {
    HKEY opened = nullptr, created = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegOpenKeyExA(key, sub_key, 0, KEY_ALL_ACCESS, &opened), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(key, sub_key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_NE(opened, key);
    // A value written through one handle and read through the other shows that both stand for the
    // same key, though the handles differ. The expected text has 4 bytes, "one" and its zero; the
    // length is given because a plain literal would stop at the zero.
    EXPECT_EQ(SetString(opened, "v", "one"), ERROR_SUCCESS);
    EXPECT_EQ(ReadValue(created, "v"), std::string("one\0", 4));
    RegCloseKey(opened);
    RegCloseKey(created);
  }
  RegCloseKey(key);
}

// One sub_key with the result that both create and open must give for it. The path is a
// std::string because some rows build long names at run time.
struct PathRow {
  const char* name;
  std::string sub_key;
  LONG expected;
};

// Checks how paths are split, by passing each row first to create and then to open.
TEST_F(RegistryKeys, SubKeyPathRules) {
  const PathRow rows[] = {
      {"leading backslash", "\\Software\\A", ERROR_BAD_PATHNAME},
      {"repeated backslashes", "Software\\\\A", ERROR_SUCCESS},
      {"trailing backslash", "Software\\A\\", ERROR_SUCCESS},
      {"name of 255", "Software\\" + std::string(255, 'n'), ERROR_SUCCESS},
      {"name of 256", "Software\\" + std::string(256, 'n'), ERROR_INVALID_PARAMETER},
  };
  for (const PathRow& row : rows) {
    SCOPED_TRACE(row.name);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, row.sub_key.c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              row.expected);
    // For the failing rows key is null here, and closing null only returns an error, which is
    // ignored.
    RegCloseKey(key);
    // Open can share the expected result with create: a good path was just created, and a bad one
    // is refused before any lookup.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, row.sub_key.c_str(), 0, KEY_READ, &key),
              row.expected);
    RegCloseKey(key);
  }
  HKEY software = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &software), ERROR_SUCCESS);
  // Three rows succeeded but only two subkeys exist, since the repeated and the trailing backslash
  // both lead to the same "A". The refused name of 256 left nothing behind.
  EXPECT_EQ(SubkeyNames(software), (std::vector<std::string>{"A", std::string(255, 'n')}));
  EXPECT_EQ(RegDeleteKeyA(software, "\\A"), ERROR_BAD_PATHNAME);
  RegCloseKey(software);
}

// Lookup ignores case, while enumeration gives back the spelling used at creation.
TEST_F(RegistryKeys, NamesIgnoreCaseAndKeepIt) {
  // Which bytes above 0x7F form upper and lower case pairs depends on the code page, so the second
  // row has a meaning only in this one.
  if (GetACP() != 1251) GTEST_SKIP() << "the Cyrillic rows are in windows-1251";
  HKEY software = CreateKey("Software");
  // The Cyrillic row covers two different distances between cases: 0xEB pairs with 0xCB, 0x20
  // apart, but 0xB8 pairs with 0xA8, only 0x10 apart. Folding that subtracts 0x20 throughout would
  // miss the second pair.
  struct Row {
    const char* created;
    const char* looked_up;
  };
  const Row rows[] = {
      {"MixedCase", "mIXEDcASE"},
      {"\xCA\xEB\xFE\xF7 \xB8\xEB\xEA\xE8", "\xCA\xCB\xDE\xD7 \xA8\xCB\xCA\xC8"},  // Ключ ёлки
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.created);
    HKEY created = nullptr, opened = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(software, row.created, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &created, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExA(software, row.looked_up, 0, KEY_READ, &opened), ERROR_SUCCESS);
    RegCloseKey(opened);
    // Creating under the other spelling must open the key that is there. If it made a second one,
    // or renamed the first, the list at the end would differ.
    ASSERT_EQ(RegCreateKeyExA(software, row.looked_up, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &opened, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(opened);
    RegCloseKey(created);
  }
  EXPECT_EQ(SubkeyNames(software),
            (std::vector<std::string>{"MixedCase", "\xCA\xEB\xFE\xF7 \xB8\xEB\xEA\xE8"}));
  RegCloseKey(software);
}

TEST_F(RegistryKeys, SubkeysEnumerateInNameOrder) {
  HKEY parent = CreateKey("Software\\Order");
  // The keys are made out of order, so creation order can't pass for name order. "_x" shows the
  // direction of the folding: '_' is 0x5F, after 'C' (0x43) but before 'c' (0x63), so it comes
  // last of the ASCII names only if names are compared in upper case.
  for (const char* name : {"b", "_x", "A", "c", "\xC6", "B10", "b2"})
    RegCloseKey(CreateKey(std::string("Software\\Order\\") + name));
  // By upper-cased bytes: A B B10 B2 C _X Ж
  EXPECT_EQ(SubkeyNames(parent),
            (std::vector<std::string>{"A", "b", "B10", "b2", "c", "_x", "\xC6"}));
  RegCloseKey(parent);
}

// Tries buffer sizes on both sides of the limit for a name of 5 characters, which needs 6 bytes
// with its zero.
TEST_F(RegistryKeys, EnumKeyNameSizing) {
  HKEY parent = CreateKey("Software\\Sizes");
  RegCloseKey(CreateKey("Software\\Sizes\\Name5"));
  char name[16] = "untouched";
  // size goes in, size_after is what the call must leave there: the same number after a failure,
  // the length without the zero after a success.
  struct Row {
    DWORD size;
    LONG expected;
    DWORD size_after;
  };
  const Row rows[] = {{0, ERROR_MORE_DATA, 0},
                      {5, ERROR_MORE_DATA, 5},
                      {6, ERROR_SUCCESS, 5},
                      {16, ERROR_SUCCESS, 5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size);
    // A fresh copy for each row, since the call may write to it.
    DWORD size = row.size;
    EXPECT_EQ(RegEnumKeyExA(parent, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
              row.expected);
    EXPECT_EQ(size, row.size_after);
  }
  EXPECT_STREQ(name, "Name5");
  // The parent has a single subkey at index 0, so index 1 is just past the end.
  DWORD size = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(parent, 1, name, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(RegEnumKeyExA(parent, 0, nullptr, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(parent);
}

// Compares the figures of RegQueryInfoKeyA with a key of known content, then reads a class name
// back through enumeration.
TEST_F(RegistryKeys, ClassNamesAndKeyInfo) {
  HKEY parent = CreateKey("Software\\Info");
  // A writable array, because the class name parameter is a non-const LPSTR and can't take a
  // string literal.
  char class_name[] = "MyClass";
  HKEY child = nullptr;
  ASSERT_EQ(RegCreateKeyExA(parent, "LongerChild", 0, class_name, 0, KEY_ALL_ACCESS, nullptr,
                            &child, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(child);
  RegCloseKey(CreateKey("Software\\Info\\C2"));
  EXPECT_EQ(SetString(parent, "name", "12345"), ERROR_SUCCESS);
  EXPECT_EQ(SetString(parent, "longer_name", "1"), ERROR_SUCCESS);

  DWORD sub_keys = 0, max_sub_key = 0, max_class = 0, values = 0, max_value_name = 0, max_value = 0;
  ASSERT_EQ(RegQueryInfoKeyA(parent, nullptr, nullptr, nullptr, &sub_keys, &max_sub_key, &max_class,
                             &values, &max_value_name, &max_value, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(sub_keys, 2u);
  EXPECT_EQ(max_sub_key, 11u);  // LongerChild
  // Lengths of names leave out the ending zero, so "MyClass" counts as 7. The data length further
  // down does include it.
  EXPECT_EQ(max_class, 7u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(max_value_name, 11u);  // longer_name
  EXPECT_EQ(max_value, 6u);        // "12345" and its zero

  char name[32], found_class[32];
  // Room for the key name but one byte too few for the class, as "MyClass" needs 8. Index 1 is
  // LongerChild because "C2" sorts before it.
  DWORD name_size = sizeof name, class_size = 7;
  EXPECT_EQ(RegEnumKeyExA(parent, 1, name, &name_size, nullptr, found_class, &class_size, nullptr),
            ERROR_MORE_DATA);
  // Only class_size is set again. The failed call must have left name_size at 32, or the second
  // call could not return the name.
  class_size = sizeof found_class;
  ASSERT_EQ(RegEnumKeyExA(parent, 1, name, &name_size, nullptr, found_class, &class_size, nullptr),
            ERROR_SUCCESS);
  EXPECT_STREQ(name, "LongerChild");
  EXPECT_STREQ(found_class, "MyClass");
  EXPECT_EQ(class_size, 7u);

  // CreateKey opens the existing C2 here. It has no subkeys, class or values, so all six figures
  // must be overwritten with 0, which the sum checks at once.
  HKEY empty = CreateKey("Software\\Info\\C2");
  ASSERT_EQ(RegQueryInfoKeyA(empty, nullptr, nullptr, nullptr, &sub_keys, &max_sub_key, &max_class,
                             &values, &max_value_name, &max_value, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(sub_keys + max_sub_key + max_class + values + max_value_name + max_value, 0u);
  RegCloseKey(empty);
  RegCloseKey(parent);
}

// Covers the order in which a tree must be taken down, the refusals, and what a handle sees once
// its own key is gone.
TEST_F(RegistryKeys, DeleteKey) {
  HKEY parent = CreateKey("Software\\Del");
  // Child is made only as a parent on the way to Grandchild, yet it is a full key that has to be
  // deleted on its own.
  RegCloseKey(CreateKey("Software\\Del\\Child\\Grandchild"));
  EXPECT_EQ(RegDeleteKeyA(parent, "Child"), ERROR_ACCESS_DENIED);  // has a subkey
  EXPECT_EQ(RegDeleteKeyA(parent, "Missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(parent, nullptr), ERROR_INVALID_PARAMETER);
  // Deletion takes a path of several names in any case. It removes only the last key, Grandchild,
  // after which Child has no subkey and can go too.
  EXPECT_EQ(RegDeleteKeyA(parent, "CHILD\\GRANDCHILD"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(parent, "Child\\Grandchild"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(parent, "child"), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(parent), std::vector<std::string>{});

  // "" deletes the handle's own key, which then counts as deleted.
  HKEY self = CreateKey("Software\\Del\\Self");
  EXPECT_EQ(SetString(self, "v", "x"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(self, ""), ERROR_SUCCESS);
  // 1018 is ERROR_KEY_DELETED: the handle is still valid, but its key is not.
  EXPECT_EQ(ReadValue(self, "v"), "error 1018");
  RegCloseKey(self);
  HKEY recreated = CreateKey("Software\\Del\\Self");
  // 2 is ERROR_FILE_NOT_FOUND, so this time the key is there and only the value is missing.
  EXPECT_EQ(ReadValue(recreated, "v"), "error 2");  // its values went with it
  RegCloseKey(recreated);

  // An empty path on a predefined root would mean the root itself, which is refused.
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);
  RegCloseKey(parent);
}

// Each call on a handle whose key was deleted must say so, even when a key of the same name exists
// again.
TEST_F(RegistryKeys, HandleOfADeletedKey) {
  HKEY parent = CreateKey("Software\\Gone");
  HKEY first = CreateKey("Software\\Gone\\Key");
  // A second handle to the same key. The deletion goes through the parent, so neither of these
  // handles takes part in it, and both must still notice.
  HKEY second = CreateKey("Software\\Gone\\Key");
  ASSERT_EQ(RegDeleteKeyA(parent, "Key"), ERROR_SUCCESS);
  RegCloseKey(CreateKey("Software\\Gone\\Key"));  // a new key of the same name

  char name[32];
  DWORD size = sizeof name, value = 1;
  HKEY child = nullptr;
  EXPECT_EQ(RegQueryValueExA(first, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegSetValueExA(first, "v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
            ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteValueA(first, "v"), ERROR_KEY_DELETED);
  EXPECT_EQ(RegEnumKeyExA(first, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_KEY_DELETED);
  EXPECT_EQ(RegEnumValueA(first, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_KEY_DELETED);
  EXPECT_EQ(RegQueryInfoKeyA(first, nullptr, nullptr, nullptr, &value, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_KEY_DELETED);
  // Creating below a deleted key must fail rather than bring the key back or land in its namesake.
  EXPECT_EQ(RegCreateKeyExA(first, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
            ERROR_KEY_DELETED);
  // An empty path needs no name looked up, yet the handle's key must still be checked, and child
  // must come back null.
  EXPECT_EQ(RegOpenKeyExA(second, "", 0, KEY_READ, &child), ERROR_KEY_DELETED);
  EXPECT_EQ(child, nullptr);
  // Closing still works after the deletion; otherwise such handles could never be released.
  EXPECT_EQ(RegCloseKey(first), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(second), ERROR_SUCCESS);
  RegCloseKey(parent);
}

// Gives the same bad handles to each function and expects ERROR_INVALID_HANDLE before anything
// else is looked at.
TEST_F(RegistryKeys, InvalidHandles) {
  HKEY closed = CreateKey("Software\\Closed");
  RegCloseKey(closed);
  // The value Windows defines for HKEY_USERS. It looks like a predefined root but is not one that
  // this registry accepts.
  const HKEY users = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u));
  for (HKEY bad : {static_cast<HKEY>(nullptr), closed, users}) {
    SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(bad));
    HKEY out = nullptr;
    char name[8];
    DWORD size = sizeof name;
    // The path "x" is well formed, so the handle is the only thing wrong with the call.
    EXPECT_EQ(RegOpenKeyExA(bad, "x", 0, KEY_READ, &out), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCreateKeyExA(bad, "x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExA(bad, "x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    // Null data of size 0 must not change the answer: the handle error comes first.
    EXPECT_EQ(RegSetValueExA(bad, "x", 0, REG_SZ, nullptr, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegEnumKeyExA(bad, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegEnumValueA(bad, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKeyA(bad, "x"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteValueA(bad, "x"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryInfoKeyA(bad, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(out, nullptr);
  }
}

// HKEY_CLASSES_ROOT is a view of Software\\Classes in the machine hive, so keys made on either
// side must show on the other.
TEST_F(RegistryKeys, ClassesRootIsTheMachinesSoftwareClasses) {
  HKEY classes = nullptr;
  // Before anything is there, the classes root reads as empty.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &classes), ERROR_FILE_NOT_FOUND);
  // The root itself opens even with nothing stored, while a name below it was not found just
  // before.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "", 0, KEY_READ, &classes), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(classes), std::vector<std::string>{});
  RegCloseKey(classes);

  HKEY server = CreateKey("CLSID\\{1}\\InprocServer32", HKEY_CLASSES_ROOT);
  // A null value name means the key's default value, which is read back below with "". The 10
  // bytes expected there are the 9 characters of the path and a zero.
  EXPECT_EQ(SetString(server, nullptr, "/lib/x.so"), ERROR_SUCCESS);
  RegCloseKey(server);
  HKEY through_machine = nullptr;
  // Reaches the same key from the machine root, with other letter case in the first three names.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\CLASSES\\clsid\\{1}\\InprocServer32", 0,
                          KEY_READ, &through_machine),
            ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(through_machine, ""), std::string("/lib/x.so\0", 10));
  RegCloseKey(through_machine);

  // Now the other way round: made through the machine root and listed through the classes root,
  // next to the CLSID key from before.
  HKEY prog_id = CreateKey("Software\\Classes\\Vorlex5.Thing");
  RegCloseKey(prog_id);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "", 0, KEY_READ, &classes), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(classes), (std::vector<std::string>{"CLSID", "Vorlex5.Thing"}));
  RegCloseKey(classes);
}

// Reading must work without a hive file and must not make one; only a write does, and only for the
// hive it goes to.
TEST_F(RegistryKeys, MissingHiveReadsAsEmptyAndIsMadeByTheFirstWrite) {
  ASSERT_FALSE(FileExists(MachineHivePath()));
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(key, "x"), "error 2");
  EXPECT_EQ(SubkeyNames(key), std::vector<std::string>{});
  // Starts at 9 so that the 0 expected below can only come from the call.
  DWORD sub_keys = 9;
  EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &sub_keys, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(sub_keys, 0u);
  RegCloseKey(key);
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, "x"), "error 2");
  // Opens, value reads, enumeration and key info have all run by now, on the machine root and in
  // part on the user root, and neither has left a file.
  EXPECT_FALSE(FileExists(MachineHivePath()));
  EXPECT_FALSE(FileExists(UserHivePath()));

  key = CreateKey("Software\\Kestrelon");
  RegCloseKey(key);
  EXPECT_TRUE(FileExists(MachineHivePath()));
  EXPECT_FALSE(FileExists(UserHivePath()));
  // The user hive is a hive of its own, made in its folder.
  setenv("VORLEX_USER_HIVE", installation_.Path("config/deeper/user.hive").c_str(), 1);
  // The key of this name was made in the machine hive, so finding it here would mean that the two
  // roots share storage.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kestrelon", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  key = CreateKey("Software\\Kestrelon\\Vorlex 5\\TDX", HKEY_CURRENT_USER);
  RegCloseKey(key);
  EXPECT_TRUE(FileExists(installation_.Path("config/deeper/user.hive")));
  // The reverse check: "Vorlex 5" now exists below the user root and must not show up in the
  // machine hive, although its parent "Software\\Kestrelon" is there.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrelon\\Vorlex 5", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
}

// A root is matched to its hive file at each call, while an open handle stays with the hive it was
// opened on.
TEST_F(RegistryKeys, HiveFollowsTheSettingAndAReplacedFile) {
  HKEY key = CreateKey("Software\\First");
  EXPECT_EQ(SetString(key, "v", "first"), ERROR_SUCCESS);
  RegCloseKey(key);
  {
    TempInstallation other;  // VORLEX_HOME now names another installation
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\First", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
  }
  // Finding the key again shows that the setting went back to the first installation when the
  // inner scope ended.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\First", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(key, "v"), std::string("first\0", 6));

  // The file goes while a handle is open: the installation's hive is now
  // empty, and the next write makes a new one.
  ASSERT_EQ(unlink(MachineHivePath().c_str()), 0);
  HKEY after = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\First", 0, KEY_READ, &after),
            ERROR_FILE_NOT_FOUND);
  RegCloseKey(CreateKey("Software\\Second"));
  // Asked again after a write, because there is now a new file. It holds Second but must not have
  // inherited First.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\First", 0, KEY_READ, &after),
            ERROR_FILE_NOT_FOUND);
  // POSIX keeps an unlinked file readable for those who still have it open, so the old content can
  // be read although the name now leads to another file.
  EXPECT_EQ(ReadValue(key, "v"), std::string("first\0", 6));  // the old handle keeps its hive
  RegCloseKey(key);
}

// Rights belong to the handle, so two handles to one key can differ in what they allow.
TEST_F(RegistryKeys, AccessRightsOfAHandle) {
  RegCloseKey(CreateKey("Software\\Rights\\Existing"));
  HKEY reader = nullptr, writer = nullptr, child = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Rights", 0, KEY_READ, &reader),
            ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Rights", 0, KEY_WRITE, &writer),
            ERROR_SUCCESS);
  DWORD value = 1, size = 4;
  EXPECT_EQ(RegSetValueExA(reader, "v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetValueExA(writer, "v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
            ERROR_SUCCESS);
  // KEY_WRITE does not include reading: the handle that has just set the value may not query it.
  EXPECT_EQ(RegQueryValueExA(writer, "v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegQueryValueExA(reader, "v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(reader, "v"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyExA(reader, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
            ERROR_ACCESS_DENIED);
  // The reader was refused a new subkey above, but this one exists, so the call is an open and
  // needs no KEY_CREATE_SUB_KEY.
  ASSERT_EQ(RegCreateKeyExA(reader, "Existing", 0, nullptr, 0, KEY_READ, nullptr, &child, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(child);
  // Rights are the requested ones; generic rights stand for key rights.
  ASSERT_EQ(RegOpenKeyExA(reader, "Existing", 0, 0x80000000 /*GENERIC_READ*/, &child),
            ERROR_SUCCESS);
  // The value "v" was set on Rights, not on Existing, so it is missing here. Getting "not found"
  // instead of "access denied" proves that GENERIC_READ was turned into the right to query values.
  EXPECT_EQ(RegQueryValueExA(child, "v", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(child);
  RegCloseKey(reader);
  RegCloseKey(writer);
}

}  // namespace
