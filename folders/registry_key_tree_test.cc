// RegistryKey: enumeration, recursive deletion, CopyTree and CopyValue.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "folders/registry_key.h"
#include "folders/registry_setup_for_testing.h"
#include "platform/fs/installation.h"
#include "tests/support/temp_installation.h"

namespace {

// Checks the operations that walk keys and values: enumeration, recursive deletion and tree
// copies, each compared with the hive through the Raw helpers. Two helpers collect names through
// the Next methods and check the index they leave behind, while two builders lay out fixed trees
// whose shape the expected counts depend on. Deletion and copying are tested as much for what they
// leave alone, such as siblings, values already present and a tree that would contain its own
// copy. The open handle count is compared after each test, because both operations open temporary
// objects as they descend.
class RegistryKeyTreeTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(RegOpenHandleCount(), handles_before_); }

  TempInstallation installation_;
  // Initialised after installation_, so handles opened during its setup are not counted as leaks.
  const int handles_before_ = RegOpenHandleCount();
};

// Lists subkeys until NextSubKey returns false. There is no LastError check as in ValueNames,
// because EnumSubKey does not record its error.
std::vector<std::string> SubKeyNames(RegistryKey& key) {
  std::vector<std::string> names;
  DWORD index = 0;
  std::string name;
  while (key.NextSubKey(index, &name)) {
    // The index already points at the next subkey while the name is not yet stored: for the first
    // one the index is 1 and names is still empty.
    EXPECT_EQ(index, names.size() + 1) << "each step advances the index";
    names.push_back(name);
  }
  // A failed step leaves the index alone, so it ends equal to the number of names, 3 for three
  // subkeys.
  EXPECT_EQ(index, names.size()) << "the end does not advance it";
  return names;
}

std::vector<std::string> ValueNames(RegistryKey& key, bool include_unnamed) {
  std::vector<std::string> names;
  DWORD index = 0;
  std::string name;
  while (key.NextValue(index, &name, include_unnamed)) names.push_back(name);
  // NextValue returns false for any error, so this tells a complete listing from one cut short by
  // a failure.
  EXPECT_EQ(key.LastError(), ERROR_NO_MORE_ITEMS);
  return names;
}

TEST_F(RegistryKeyTreeTest, SubKeysEnumerateInNameOrder) {
  // Created out of order and in mixed case. Plain byte order would give Beta, Gamma, alpha, so the
  // expected list also proves that case is ignored.
  for (const char* name : {"Gamma", "alpha", "Beta"}) {
    CreateRawKey(HKEY_LOCAL_MACHINE, (std::string("Tree\\") + name).c_str());
  }
  RegistryKey key;
  ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, "Tree", KEY_READ));
  EXPECT_EQ(SubKeyNames(key), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
  // Three subkeys have the indexes 0 to 2, so 3 is the first one past the end.
  DWORD past_end = 3;
  EXPECT_EQ(key.EnumSubKey(past_end), "");
  EXPECT_EQ(past_end, 3u);

  RegistryKey closed;
  DWORD index = 0;
  // A closed object passes a null handle to the registry, and the refusal comes back as an empty
  // name, just like the end of the list.
  EXPECT_EQ(closed.EnumSubKey(index), "");
}

TEST_F(RegistryKeyTreeTest, EnumValueWithAndWithoutTheUnnamedValue) {
  struct Row {
    const char* label;
    std::vector<std::string> created;  // in this order; "" is the unnamed value
    bool include_unnamed;
    std::vector<std::string> expected;
  };
  // Values come back in the order they were created, unlike subkeys, so the position of the
  // unnamed value in created decides which case a row tests.
  const Row kRows[] = {
      {"unnamed between, skipped", {"first", "", "second"}, false, {"first", "second"}},
      {"unnamed between, included", {"first", "", "second"}, true, {"first", "", "second"}},
      {"unnamed last, skipped", {"first", ""}, false, {"first"}},
      {"only unnamed, skipped", {""}, false, {}},
      {"only unnamed, included", {""}, true, {""}},
      {"none", {}, true, {}},
  };
  int key_number = 0;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    // A separate key for each row, Values\1, Values\2 and so on, keeps the values of one row out
    // of the next.
    const std::string path = "Values\\" + std::to_string(++key_number);
    CreateRawKey(HKEY_LOCAL_MACHINE, path.c_str());
    for (const std::string& name : row.created) {
      SetRawString(HKEY_LOCAL_MACHINE, path.c_str(), name.c_str(), "text");
    }
    RegistryKey key;
    ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, path.c_str(), KEY_READ));
    EXPECT_EQ(ValueNames(key, row.include_unnamed), row.expected);

    // EnumValue itself: an empty name only ever for the unnamed value.
    DWORD index = 0;
    for (;;) {
      const std::string name = key.EnumValue(index, row.include_unnamed);
      // The loop has to stop on the error and not on an empty name, since an included unnamed
      // value also returns an empty name.
      if (key.LastError() != ERROR_SUCCESS) break;
      EXPECT_TRUE(!name.empty() || row.include_unnamed);
    }
    // Skipped values advance the index too. For "first" and the unnamed value, skipped, the second
    // call steps the index from 1 to 2, meets the end there and returns empty, so the index is 2
    // although one name was delivered.
    EXPECT_EQ(index, row.created.size());
  }
}

TEST_F(RegistryKeyTreeTest, AValueNameOver260CharactersEndsTheEnumeration) {
  // One character more than fits: the enumeration buffer has 261 places, and one of them is for
  // the closing zero.
  const std::string long_name(261, 'n');
  SetRawString(HKEY_LOCAL_MACHINE, "Long", "short", "x");
  SetRawString(HKEY_LOCAL_MACHINE, "Long", long_name.c_str(), "x");
  RegistryKey key;
  ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, "Long", KEY_READ));
  DWORD index = 0;
  EXPECT_EQ(key.EnumValue(index, true), "short");
  EXPECT_EQ(key.EnumValue(index, true), "");
  EXPECT_EQ(key.LastError(), ERROR_MORE_DATA);
  // The index moves only after a successful read, so it stays on the long name. Repeating the call
  // gives the same error, and values behind it are not reached this way.
  EXPECT_EQ(index, 1u);
}

// Top\Doomed with three subkeys, each with children and grandchildren.
void BuildThreeLevelTree() {
  // Naming the leaves is enough, as the keys between them are created on the way. The result is
  // three branches of different depth, which the recursion has to empty from the bottom up.
  for (const char* leaf : {"A\\A1\\A11", "A\\A2", "B\\B1\\B11\\B111", "C\\C1", "C\\C2\\C21"}) {
    const std::string path = std::string("Top\\Doomed\\") + leaf;
    SetRawString(HKEY_CURRENT_USER, path.c_str(), "Name", "value");
  }
  SetRawString(HKEY_CURRENT_USER, "Top\\Doomed", "Own", "value");
  // Lies next to the doomed key, to show that deletion stays inside its subtree.
  CreateRawKey(HKEY_CURRENT_USER, "Top\\Sibling");
}

TEST_F(RegistryKeyTreeTest, RecursiveDeleteRemovesTheWholeSubtreeThenTheKey) {
  BuildThreeLevelTree();
  RegistryKey key;
  // Read access is enough here. The key is deleted through its root and path, and the subkeys are
  // opened separately with full access.
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "Top\\Doomed", KEY_READ));
  // Takes the subkey at index 0 again and again: A goes with its children, B moves to 0, then C.
  // When none is left, the handle is closed and Top\Doomed itself is deleted.
  EXPECT_TRUE(key.DeleteKey(true));
  EXPECT_EQ(key.LastError(), ERROR_SUCCESS);
  EXPECT_EQ(key.Key(), nullptr) << "the object is closed";
  EXPECT_EQ(key.Path(), "");
  EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, "Top\\Doomed"));
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, "Top\\Sibling"));
}

TEST_F(RegistryKeyTreeTest, DeleteKeyWithoutRecursionNeedsALeaf) {
  struct Row {
    const char* label;
    const char* path;
    bool expected;
    LONG error;
  };
  constexpr Row kRows[] = {
      {"has subkeys", "Top\\Doomed", false, ERROR_ACCESS_DENIED},
      {"leaf", "Top\\Doomed\\A\\A2", true, ERROR_SUCCESS},
      {"missing", "Top\\Missing", false, ERROR_FILE_NOT_FOUND},
  };
  BuildThreeLevelTree();
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    RegistryKey key;
    // The result is ignored on purpose. For the missing key the open fails but still records root
    // and path, so DeleteKey reaches the registry and gets its answer.
    key.Open(HKEY_CURRENT_USER, row.path, KEY_READ);
    EXPECT_EQ(key.DeleteKey(false), row.expected);
    EXPECT_EQ(key.LastError(), row.error);
    // A key survives only if its deletion was refused: one row names a key with subkeys, one is
    // deleted and one never existed.
    EXPECT_EQ(RawKeyExists(HKEY_CURRENT_USER, row.path), row.error == ERROR_ACCESS_DENIED);
  }
}

TEST_F(RegistryKeyTreeTest, WithoutAPathDeleteKeyDeletesNothing) {
  BuildThreeLevelTree();
  HKEY top = nullptr;
  // An open key as root is the case that matters here: an empty path below it would name Top
  // itself.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Top", 0, KEY_ALL_ACCESS, &top), ERROR_SUCCESS);
  HKEY doomed = nullptr;
  ASSERT_EQ(RegOpenKeyExA(top, "Doomed", 0, KEY_ALL_ACCESS, &doomed), ERROR_SUCCESS);
  {
    // Closed after an open below the key Top: the root is Top, the path empty.
    RegistryKey closed;
    ASSERT_TRUE(closed.Open(top, "Sibling", KEY_READ));
    // Close empties the path but keeps top as the root, which is the state the deletion has to
    // refuse.
    ASSERT_TRUE(closed.Close());
    EXPECT_FALSE(closed.DeleteKey(true));
    EXPECT_EQ(closed.LastError(), ERROR_INVALID_PARAMETER);

    // Attached: the path is empty as well.
    RegistryKey attached;
    ASSERT_TRUE(attached.Open(top, "Sibling", KEY_READ));
    // Hands doomed over to the object and closes the Sibling handle. The path is now empty while a
    // key is open, so the refusal cannot depend on the handle being null.
    attached.Attach(doomed);
    EXPECT_FALSE(attached.DeleteKey(true));
    EXPECT_EQ(attached.Key(), nullptr) << "closed as after any DeleteKey";
  }
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, "Top\\Sibling"));
  // Checks a key deep in the tree, because a recursive delete that noticed the empty path too late
  // would already have emptied the subtree.
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, "Top\\Doomed\\A\\A1\\A11"));
  // Only top is closed by hand, after the objects that have it as their root are gone. The handle
  // doomed was closed by the refused DeleteKey.
  RegCloseKey(top);
}

TEST_F(RegistryKeyTreeTest, DeleteSubKeyDeletesOnlyANamedChild) {
  BuildThreeLevelTree();
  RegistryKey key;
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "Top\\Doomed", KEY_READ));
  // DeleteSubKey opens A in a temporary object whose root is this key and then deletes that.
  // Without recursion the registry refuses a key that has subkeys.
  EXPECT_FALSE(key.DeleteSubKey("A", false)) << "A has children";
  EXPECT_TRUE(key.DeleteSubKey("A", true));
  EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, "Top\\Doomed\\A"));
  EXPECT_FALSE(key.DeleteSubKey("A", true)) << "gone already";
  EXPECT_FALSE(key.DeleteSubKey("", true));
  // Empty and null names are turned away before the temporary object is opened, since either would
  // make it open this key itself.
  EXPECT_FALSE(key.DeleteSubKey(nullptr, true));
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, "Top\\Doomed")) << "no name never means the key";

  RegistryKey closed;
  // Without an open key the temporary object would get a null root, which means the application
  // settings key, so the call has to stop before that.
  EXPECT_FALSE(closed.DeleteSubKey("Doomed", true));
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, "Top\\Doomed"));
}

// Source tree of the copy tests, below the machine hive.
void BuildSourceTree() {
  // Holds five values in all: three here, one in Sub and one in Deeper. The copy counts expected
  // below rest on that number. A null name writes the unnamed value.
  SetRawString(HKEY_LOCAL_MACHINE, "Src", nullptr, "unnamed");
  SetRawString(HKEY_LOCAL_MACHINE, "Src", "Kept", "from source");
  // The length is given explicitly because a text literal would otherwise end at its first zero
  // byte.
  SetRawValue(HKEY_LOCAL_MACHINE, "Src", "Number", REG_DWORD, std::string_view("\5\0\0\0", 4));
  SetRawValue(HKEY_LOCAL_MACHINE, "Src\\Sub", "Blob", REG_BINARY, std::string_view("\1\0\2", 3));
  SetRawValue(HKEY_LOCAL_MACHINE, "Src\\Sub\\Deeper", "Multi", REG_MULTI_SZ,
              std::string_view("a\0b\0\0", 5));
  // A key without values adds nothing to the count, so whether it was copied has to be checked
  // separately.
  CreateRawKey(HKEY_LOCAL_MACHINE, "Src\\Empty");
}

TEST_F(RegistryKeyTreeTest, CopyTreeKeepsExistingValuesAndCountsWhatItCopied) {
  BuildSourceTree();
  SetRawString(HKEY_CURRENT_USER, "Dst", "Kept", "from destination");
  // Same name as the source value but another type, so the test shows that the name alone decides
  // whether a value is skipped.
  SetRawString(HKEY_CURRENT_USER, "Dst\\Sub", "Blob", "already here");

  // Five source values less the two already in the destination, Kept and Blob, gives 3.
  EXPECT_EQ(RegistryKey::CopyTree("Src", HKEY_LOCAL_MACHINE, "Dst", HKEY_CURRENT_USER), 3);

  struct Row {
    const char* path;
    const char* name;
    RawValue expected;
  };
  // Text values are stored with their closing zero: "unnamed" has 7 characters and 8 bytes. Blob
  // keeps the type REG_SZ, so neither its type nor its data was overwritten.
  const Row kRows[] = {
      {"Dst", nullptr, {REG_SZ, std::string("unnamed", 8)}},
      {"Dst", "Kept", {REG_SZ, std::string("from destination", 17)}},
      {"Dst", "Number", {REG_DWORD, std::string("\5\0\0\0", 4)}},
      {"Dst\\Sub", "Blob", {REG_SZ, std::string("already here", 13)}},
      {"Dst\\Sub\\Deeper", "Multi", {REG_MULTI_SZ, std::string("a\0b\0\0", 5)}},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.path) + " " + (row.name ? row.name : "<unnamed>"));
    EXPECT_EQ(ReadRawValue(HKEY_CURRENT_USER, row.path, row.name), row.expected);
  }
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, "Dst\\Empty")) << "empty keys are copied too";

  EXPECT_EQ(RegistryKey::CopyTree("Src", HKEY_LOCAL_MACHINE, "Dst", HKEY_CURRENT_USER), 0)
      << "a second copy finds every value there";
}

TEST_F(RegistryKeyTreeTest, CopyTreeWithANullDestinationUsesTheSourcePath) {
  BuildSourceTree();
  // The user hive is still empty, so all five values are copied to the same path there.
  EXPECT_EQ(RegistryKey::CopyTree("Src", HKEY_LOCAL_MACHINE, nullptr, HKEY_CURRENT_USER), 5);
  EXPECT_EQ(ReadRawValue(HKEY_CURRENT_USER, "Src\\Sub", "Blob"),
            (RawValue{REG_BINARY, std::string("\1\0\2", 3)}));
  // Equal paths do not count as one lying inside the other, so the copy does run and then finds
  // each value in place.
  EXPECT_EQ(RegistryKey::CopyTree("Src", HKEY_LOCAL_MACHINE, nullptr, HKEY_LOCAL_MACHINE), 0)
      << "onto itself: everything exists";
}

TEST_F(RegistryKeyTreeTest, CopyTreeFailuresCopyNothing) {
  BuildSourceTree();
  struct Row {
    const char* label;
    const char* source;
    const char* destination;
    HKEY destination_root;
  };
  // In the last row both paths are split into names and empty names are dropped, giving "src"
  // against "SRC" and "copy". Compared without regard to case, the destination lies inside the
  // source.
  const Row kRows[] = {
      {"missing source", "Nowhere", "Dst", HKEY_CURRENT_USER},
      {"destination inside the source", "Src", "Src\\Sub\\Copy", HKEY_LOCAL_MACHINE},
      {"destination inside the source, other spelling", "src\\", "SRC\\\\copy", HKEY_LOCAL_MACHINE},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(RegistryKey::CopyTree(row.source, HKEY_LOCAL_MACHINE, row.destination,
                                    row.destination_root),
              0);
    // A return of 0 would also fit a copy that made empty keys, so the destination must not exist
    // either.
    EXPECT_FALSE(RawKeyExists(row.destination_root, row.destination));
  }
}

TEST_F(RegistryKeyTreeTest, CopyTreeOpensTheSourceWithTheAccessGiven) {
  BuildSourceTree();
  // The source tree has to be built before this, while the machine hive can still be written.
  ASSERT_EQ(chmod(MachineHivePath().c_str(), 0444), 0);
  // Full access (the default) is refused on a read-only source hive.
  EXPECT_EQ(RegistryKey::CopyTree("Src", HKEY_LOCAL_MACHINE, "Dst", HKEY_CURRENT_USER), 0);
  // The source is opened before the destination is opened or created, so a refused source leaves
  // no empty key behind.
  EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, "Dst"));
  EXPECT_EQ(RegistryKey::CopyTree("Src", HKEY_LOCAL_MACHINE, "Dst", HKEY_CURRENT_USER, KEY_READ),
            5);
  // And a read-only destination copies nothing.
  EXPECT_EQ(RegistryKey::CopyTree("Dst", HKEY_CURRENT_USER, "Back", HKEY_LOCAL_MACHINE), 0);
}

TEST_F(RegistryKeyTreeTest, CopyValueCopiesTypeAndData) {
  BuildSourceTree();
  RegistryKey source;
  ASSERT_TRUE(source.Open(HKEY_LOCAL_MACHINE, "Src\\Sub\\Deeper", KEY_READ));
  RegistryKey destination;
  ASSERT_TRUE(
      destination.Create(HKEY_CURRENT_USER, "Copy", nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr));
  EXPECT_TRUE(RegistryKey::CopyValue(destination, source, "Multi"));
  // The buffer is 32 bytes larger than the 5 bytes of data. The comparison proves that the length
  // reported by the read is written, not the size of the buffer.
  EXPECT_EQ(ReadRawValue(HKEY_CURRENT_USER, "Copy", "Multi"),
            (RawValue{REG_MULTI_SZ, std::string("a\0b\0\0", 5)}));

  // The size query fails and gives 0, yet a buffer is still allocated and the read is tried. It is
  // the error of that read that ends up in the destination.
  EXPECT_FALSE(RegistryKey::CopyValue(destination, source, "Missing"));
  EXPECT_EQ(destination.LastError(), ERROR_FILE_NOT_FOUND) << "recorded in the destination";
  RegistryKey closed;
  // The read from the source succeeds this time, and the write to a null handle fails, so both
  // halves of the copy report through the destination.
  EXPECT_FALSE(RegistryKey::CopyValue(closed, source, "Multi"));
  EXPECT_EQ(closed.LastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
