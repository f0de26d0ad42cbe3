// The hive file as the installation leaves it: read-only, damaged.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/installation.h"
#include "platform/registry/child_process_test_util.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_test_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the next call looks at it.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Sorted because directory_iterator gives no fixed order. The tests compare the result with
// "machine.hive" alone, so a journal or other side file left in the folder fails them.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The checks of a read-only machine hive that holds Software\ReadOnly with
// the string value "v" = "kept". Run in this process and in fresh ones.
void CheckReadOnlyHive() {
  // One write right is enough for a refusal, even beside KEY_READ, and a generic right must be
  // mapped before it is judged.
  for (REGSAM access : {KEY_ALL_ACCESS, KEY_WRITE, KEY_SET_VALUE, KEY_CREATE_SUB_KEY, DELETE,
                        KEY_READ | KEY_SET_VALUE, REGSAM{0x40000000} /*GENERIC_WRITE*/}) {
    SCOPED_TRACE(access);
    // Starts as a non-null pointer, so the check for nullptr below proves that the failing call
    // cleared the result.
    HKEY key = reinterpret_cast<HKEY>(&access);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\ReadOnly", 0, access, &key),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(key, nullptr);
  }
  for (REGSAM access : {KEY_READ, KEY_QUERY_VALUE, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE}) {
    SCOPED_TRACE(access);
    HKEY key = nullptr;
    // The lower-case path must find the key created as Software\ReadOnly.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\readonly", 0, access, &key),
              ERROR_SUCCESS);
    // Five bytes: the four letters and the terminating zero, which is stored as part of the data.
    EXPECT_EQ(RegistryTest::ReadValue(key, "v"), std::string("kept\0", 5));
    RegCloseKey(key);
  }
  HKEY key = nullptr;
  // Only KEY_READ is asked for, but the key is missing and making it would change the hive.
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\ReadOnly\\New", 0, nullptr, 0, KEY_READ,
                            nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  // The key exists, so here it is the rights asked for that cause the refusal.
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\ReadOnly", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\ReadOnly", 0, nullptr, 0, KEY_READ,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);  // an existing key opens for reading
  EXPECT_EQ(RegDeleteKeyA(key, ""), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  const BYTE data[] = "x";
  // Predefined roots are passed directly, without an open call that could have refused first; each
  // of these calls has to find out by itself that the hive is read-only.
  EXPECT_EQ(RegSetValueExA(HKEY_LOCAL_MACHINE, "top", 0, REG_SZ, data, 2), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(HKEY_LOCAL_MACHINE, "top"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\ReadOnly"), ERROR_ACCESS_DENIED);
  // A missing key is reported as missing: this answer comes before the refusal to write.
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Missing"), ERROR_FILE_NOT_FOUND);
  // The hive has no Software\Classes. Reading sees an empty root and finds nothing, while creating
  // would have to add that key and is refused.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_ACCESS_DENIED);
}

class HiveFile : public RegistryTest {
 protected:
  // Has to run before the chmod, as it needs a writable hive.
  void MakeReadOnlyContent() {
    HKEY key = CreateKey("Software\\ReadOnly");
    ASSERT_EQ(SetString(key, "v", "kept"), ERROR_SUCCESS);
    RegCloseKey(key);
  }
};

TEST_F(HiveFile, ReadOnlyHiveRefusesWriteAccess) {
  MakeReadOnlyContent();
  // Holds full rights from its opening, so the refusals further down can come only from the hive's
  // state at the time of the call, not from the handle's rights.
  HKEY early = CreateKey("Software\\ReadOnly");  // opened for writing before the change
  // With no write bit at all the hive counts as read-only for root too, so the test gives the same
  // result whoever runs it.
  ASSERT_EQ(chmod(MachineHivePath().c_str(), 0444), 0);
  const std::string bytes = ReadFile(MachineHivePath());

  CheckReadOnlyHive();
  EXPECT_EQ(SetString(early, "v", "changed"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(early, "v"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadValue(early, "v"), std::string("kept\0", 5));
  RegCloseKey(early);
  // Compares the whole file, so a refused call that still altered a byte is noticed.
  EXPECT_EQ(ReadFile(MachineHivePath()), bytes);
  EXPECT_EQ(FolderEntries(installation_.root()), std::vector<std::string>{"machine.hive"});
}

// Runs in a child process started by the tests below.
TEST(HiveFileChild, ReadOnlyChecks) {
  // An ordinary run of the test program reaches this test as well, without the variable and
  // without the prepared hive, and must skip it.
  if (std::getenv("VORLEX_TEST_CHILD") == nullptr) GTEST_SKIP() << "only run as a child";
  CheckReadOnlyHive();
}

TEST_F(HiveFile, ReadOnlyHiveInAFreshProcess) {
  MakeReadOnlyContent();
  ASSERT_EQ(chmod(MachineHivePath().c_str(), 0444), 0);
  const std::string bytes = ReadFile(MachineHivePath());
  // The child has no earlier connection to the hive and meets it read-only from the start; the
  // test above covers a process that had already opened it for writing.
  EXPECT_EQ(WaitForChild(StartSelf("HiveFileChild.ReadOnlyChecks", {{"VORLEX_TEST_CHILD", "1"}})),
            0);
  EXPECT_EQ(ReadFile(MachineHivePath()), bytes);
}

TEST_F(HiveFile, HiveOfAnotherUserIsReadOnly) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run a child as nobody";
  MakeReadOnlyContent();
  // The owner's write bit stays set, so the refusal must come from what the child's user may do
  // and not from a mode without write bits.
  ASSERT_EQ(chmod(MachineHivePath().c_str(), 0644), 0);
  // Without search permission on the folder the child could not reach the hive at all, and the
  // reads in CheckReadOnlyHive would fail.
  ASSERT_EQ(chmod(installation_.root().c_str(), 0755), 0);  // nobody may look in
  const std::string bytes = ReadFile(MachineHivePath());
  const int status = WaitForChild(
      StartSelf("HiveFileChild.ReadOnlyChecks", {{"VORLEX_TEST_CHILD", "1"}}, /*nobody*/ 65534));
  // These statuses are treated as a child that could not be started as that user, which says
  // nothing about the registry, so the test is skipped.
  if (status == 125 || status == 127) GTEST_SKIP() << "cannot run a child as nobody: " << status;
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(MachineHivePath()), bytes);
}

// Damaged hives: every call answers an error, and the file stays as it was.

std::string ValidHiveBytes() {
  // A separate installation keeps this hive apart from the fixture's. The return value is built
  // before `maker` is destroyed, so the file is still there when it is read.
  TempInstallation maker;
  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes\\CLSID\\{x}", 0, nullptr, 0,
                  KEY_ALL_ACCESS, nullptr, &key, nullptr);
  const BYTE data[] = "value";
  RegSetValueExA(key, "v", 0, REG_SZ, data, sizeof data);
  RegCloseKey(key);
  return ReadFile(MachineHivePath());
}

// The hive `bytes` changed by `sql`.
std::string ChangedHive(const std::string& bytes, const char* sql) {
  // Used only for its folder, in which the copy is edited by plain SQLite, past the registry
  // functions.
  TempInstallation scratch;
  const std::string path = scratch.Path("scratch.db");
  // Empty `bytes` work too: SQLite takes a file of length zero as a new, empty database, which is
  // how the "another schema" row is made.
  WriteFile(path, bytes);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  // Must come before the file is read. After the switch to WAL, closing the last connection moves
  // the log's content into the main file, so the bytes returned are complete.
  sqlite3_close(db);
  return ReadFile(path);
}

// A fixed seed gives the same bytes in each run, so a failure can be repeated. The top byte of the
// state is used because the low bits of such a generator repeat after a short period.
std::string Garbage(size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245 + 12345;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

struct DamagedRow {
  std::string name;
  std::string bytes;
};

// The rows run from bytes that are no database, through cut or overwritten ones, to sound SQLite
// files with the wrong tables, markers or journal mode. The empty file matters: a missing hive
// reads as empty, but one that exists with no content must count as damaged.
std::vector<DamagedRow> DamagedHives() {
  // The cuts build on a real hive. An SQLite file starts with a header of 100 bytes, so the rows
  // that keep 100 bytes look right at first and fail only further in.
  const std::string valid = ValidHiveBytes();
  return {
      {"garbage", Garbage(8192)},
      {"empty file", ""},
      {"registry text", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n"},
      {"header only", valid.substr(0, 100)},
      {"first page only", valid.substr(0, 4096)},
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"garbage after the header", valid.substr(0, 100) + Garbage(valid.size() - 100)},
      {"another schema", ChangedHive("", "CREATE TABLE t(x); INSERT INTO t VALUES(1)")},
      {"another format version", ChangedHive(valid, "PRAGMA user_version = 2")},
      {"another application", ChangedHive(valid, "PRAGMA application_id = 7")},
      {"missing table", ChangedHive(valid, "DROP TABLE vals")},
      {"extra table", ChangedHive(valid, "CREATE TABLE extra(x)")},
      {"changed table", ChangedHive(valid, "ALTER TABLE vals ADD COLUMN more")},
      {"no root key", ChangedHive(valid, "DELETE FROM keys WHERE id = 1")},
      {"wal mode", ChangedHive(valid, "PRAGMA journal_mode = WAL")},
  };
}

using Call = std::function<LONG()>;

// The variables are static because the lambdas capture nothing and run after this function has
// returned. All calls share them, and `key` is never closed, which suits a list whose calls are
// all expected to fail.
std::vector<std::pair<const char*, Call>> EveryCall() {
  static HKEY key = nullptr;
  static char name[64];
  static DWORD size = 0;
  static const BYTE data[] = "x";
  return {
      {"open for reading",
       [] { return RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key); }},
      {"open the root", [] { return RegOpenKeyExA(HKEY_LOCAL_MACHINE, "", 0, KEY_READ, &key); }},
      {"open for writing",
       [] { return RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_ALL_ACCESS, &key); }},
      {"create",
       [] {
         return RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr);
       }},
      {"query value",
       [] { return RegQueryValueExA(HKEY_LOCAL_MACHINE, "v", nullptr, nullptr, nullptr, &size); }},
      {"set value", [] { return RegSetValueExA(HKEY_LOCAL_MACHINE, "v", 0, REG_SZ, data, 2); }},
      {"enumerate keys",
       [] {
         // The size is both input and output and is shared with other calls, so it is set again
         // before each use.
         size = sizeof name;
         return RegEnumKeyExA(HKEY_LOCAL_MACHINE, 0, name, &size, nullptr, nullptr, nullptr,
                              nullptr);
       }},
      {"enumerate values",
       [] {
         size = sizeof name;
         return RegEnumValueA(HKEY_LOCAL_MACHINE, 0, name, &size, nullptr, nullptr, nullptr,
                              nullptr);
       }},
      {"delete key", [] { return RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software"); }},
      {"delete value", [] { return RegDeleteValueA(HKEY_LOCAL_MACHINE, "v"); }},
      {"query info",
       [] {
         return RegQueryInfoKeyA(HKEY_LOCAL_MACHINE, nullptr, nullptr, nullptr, &size, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
       }},
      {"open a class", [] { return RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &key); }},
      {"create a class",
       [] {
         return RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{y}", 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr);
       }},
  };
}

TEST_F(HiveFile, DamagedHiveAnswersErrorsAndStaysAsItWas) {
  for (const DamagedRow& row : DamagedHives()) {
    SCOPED_TRACE(row.name);
    // Removing the file first makes each row a new file. Writing over the old one would change it
    // beneath a connection that the process may still hold from the row before.
    unlink(MachineHivePath().c_str());
    WriteFile(MachineHivePath(), row.bytes);
    for (const auto& [call_name, call] : EveryCall()) {
      SCOPED_TRACE(call_name);
      const LONG error = call();
      // Either code will do, as the kinds of damage show at different points; success, "not found"
      // or "access denied" would mean that the damage went unnoticed.
      EXPECT_TRUE(error == ERROR_BADDB || error == ERROR_CANTREAD) << error;
    }
    // Checked after the whole list of calls, the writing ones included, so no call may repair,
    // replace or recreate the hive.
    EXPECT_EQ(ReadFile(MachineHivePath()), row.bytes);
    EXPECT_EQ(FolderEntries(installation_.root()), std::vector<std::string>{"machine.hive"});
  }
}

TEST_F(HiveFile, AFolderInPlaceOfTheHive) {
  // A folder is neither a missing hive, which would read as empty, nor a damaged one: reading and
  // creating both report that it cannot be opened.
  fs::create_directory(MachineHivePath());
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_CANTOPEN);
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_CANTOPEN);
}

}  // namespace
