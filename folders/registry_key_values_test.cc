// RegistryKey: value reads and writes, their defaults and last-error rules.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "folders/registry_key.h"
#include "folders/registry_setup_for_testing.h"
#include "tests/support/temp_installation.h"

namespace {

// Both key_ and the raw helpers Set and Stored use this path, so a value written on one side is
// seen on the other.
constexpr char kKeyPath[] = "Software\\Values";

// One key of the user hive, open with full access, whose values the rows
// set with the plain registry calls.
class RegistryKeyValuesTest : public ::testing::Test {
 protected:
  // A failed Create is fatal here: gtest then skips the test body, so no row runs against an
  // object without a key. TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(
        key_.Create(HKEY_CURRENT_USER, kKeyPath, nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr));
  }
  // key_ has to be closed before the handles are counted, because the fixture's members are
  // destroyed only after TearDown. An equal count then shows that neither the object nor the raw
  // helpers left a handle open.
  void TearDown() override {
    key_.Close();
    EXPECT_EQ(RegOpenHandleCount(), handles_before_);
  }

  // Goes through a handle of its own and not through key_, so preparing a value does not count as
  // a call on the object under test.
  void Set(const char* name, DWORD type, std::string_view data) {
    SetRawValue(HKEY_CURRENT_USER, kKeyPath, name, type, data);
  }
  std::optional<RawValue> Stored(const char* name) {
    return ReadRawValue(HKEY_CURRENT_USER, kKeyPath, name);
  }

  TempInstallation installation_;
  // Member order matters: the count is taken after installation_ is built and before SetUp opens
  // key_, which makes it the baseline for TearDown.
  const int handles_before_ = RegOpenHandleCount();
  RegistryKey key_;
};

// A value that a row stores before it reads; type REG_NONE with no data
// and `missing` set means that no value is stored.
struct StoredValue {
  // Kept apart from empty data because a value stored with zero bytes exists, while a missing one
  // does not, and the two give different results.
  bool missing;
  DWORD type;
  // Rows give an explicit length where zero bytes belong to the data; a plain literal ends before
  // its first zero.
  std::string_view data;
};
constexpr StoredValue kMissing = {true, REG_NONE, {}};

// Each row's label is also its value name, so rows do not overwrite each other and the "missing"
// name is never stored.
TEST_F(RegistryKeyValuesTest, ExistsTypeAndSize) {
  struct Row {
    const char* label;
    StoredValue value;
    bool exists;
    DWORD type;
    DWORD size;
    LONG error;
  };
  // "abc" with length 4 includes the terminating zero, so the size is 4. The empty dword shows
  // that size 0 does not mean missing: only the error, or ValueExists, tells the two apart.
  const Row kRows[] = {
      {"missing", kMissing, false, 0, 0, ERROR_FILE_NOT_FOUND},
      {"string", {false, REG_SZ, std::string_view("abc", 4)}, true, REG_SZ, 4, ERROR_SUCCESS},
      {"binary", {false, REG_BINARY, "\1\2\3"}, true, REG_BINARY, 3, ERROR_SUCCESS},
      {"empty dword", {false, REG_DWORD, ""}, true, REG_DWORD, 0, ERROR_SUCCESS},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    if (!row.value.missing) Set(row.label, row.value.type, row.value.data);
    EXPECT_EQ(key_.ValueExists(row.label), row.exists);
    // The error is checked after each of the three queries because each must record its own
    // result; the success rows also prove that the error of the "missing" row does not linger.
    EXPECT_EQ(key_.LastError(), row.error);
    EXPECT_EQ(key_.ValueType(row.label), row.type);
    EXPECT_EQ(key_.LastError(), row.error);
    EXPECT_EQ(key_.ValueSize(row.label), row.size);
    EXPECT_EQ(key_.LastError(), row.error);
  }
}

// The default stands in for a missing value and for one without data, but not for a stored lone
// zero, which is a real empty text. A null default counts as "".
TEST_F(RegistryKeyValuesTest, ReadStringReadsAnyTypeUpToTheFirstZero) {
  struct Row {
    const char* label;
    StoredValue value;
    const char* default_text;
    const char* expected;
    LONG error;
  };
  // The bytes are taken as text whatever the type. The multi-string holds a b 0 c d 0 0, seven
  // bytes, and reads as "ab"; the number 5 is the bytes 5 0 0 0 and reads as the single character
  // \5, not as the digit "5".
  const Row kRows[] = {
      {"missing, null default", kMissing, nullptr, "", ERROR_FILE_NOT_FOUND},
      {"missing, default", kMissing, "dflt", "dflt", ERROR_FILE_NOT_FOUND},
      {"no data", {false, REG_SZ, ""}, "dflt", "dflt", ERROR_SUCCESS},
      {"only the zero", {false, REG_SZ, std::string_view("", 1)}, "dflt", "", ERROR_SUCCESS},
      {"text", {false, REG_SZ, std::string_view("abc", 4)}, "dflt", "abc", ERROR_SUCCESS},
      {"text without zero", {false, REG_SZ, "abc"}, nullptr, "abc", ERROR_SUCCESS},
      {"two strings",
       {false, REG_MULTI_SZ, std::string_view("ab\0cd\0", 7)},
       nullptr,
       "ab",
       ERROR_SUCCESS},
      {"dword as text",
       {false, REG_DWORD, std::string_view("ab\0c", 4)},
       nullptr,
       "ab",
       ERROR_SUCCESS},
      {"dword 5",
       {false, REG_DWORD, std::string_view("\5\0\0\0", 4)},
       nullptr,
       "\5",
       ERROR_SUCCESS},
      {"not expanded",
       {false, REG_EXPAND_SZ, std::string_view("%TEMP%\\x", 9)},
       nullptr,
       "%TEMP%\\x",
       ERROR_SUCCESS},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    if (!row.value.missing) Set(row.label, row.value.type, row.value.data);
    EXPECT_EQ(key_.ReadString(row.label, row.default_text), row.expected);
    EXPECT_EQ(key_.LastError(), row.error);
  }
}

// Null and "" name the same value, so WriteString with an empty name replaces what
// WriteDefaultString stored.
TEST_F(RegistryKeyValuesTest, TheUnnamedValueAnswersToNullAndEmptyNames) {
  EXPECT_TRUE(key_.WriteDefaultString("unnamed"));
  EXPECT_EQ(key_.ReadString(nullptr, nullptr), "unnamed");
  EXPECT_EQ(key_.ReadString("", nullptr), "unnamed");
  EXPECT_EQ(key_.ReadDefaultString("dflt"), "unnamed");
  EXPECT_TRUE(key_.WriteString("", "again"));
  EXPECT_EQ(key_.ReadDefaultString(nullptr), "again");
}

TEST_F(RegistryKeyValuesTest, WriteStringStoresTheTextAndItsZero) {
  struct Row {
    const char* text;
    std::string_view stored;
  };
  const Row kRows[] = {
      {"abc", std::string_view("abc", 4)},
      {"", std::string_view("", 1)},
      {nullptr, std::string_view("", 1)},  // null writes the empty text
  };
  // All rows write the same name, so going from "abc" to "" also checks that four stored bytes
  // shrink to one.
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.text ? row.text : "<null>");
    ASSERT_TRUE(key_.WriteString("Name", row.text));
    EXPECT_EQ(key_.LastError(), ERROR_SUCCESS);
    // Compares the raw bytes, since ReadString stops at the zero and could not show whether it was
    // stored.
    EXPECT_EQ(Stored("Name"), (RawValue{REG_SZ, std::string(row.stored)}));
  }
}

// ReadInt goes by the size of the data, not by its type: one to four bytes form a little-endian
// number whose absent high bytes are zero, and other sizes give the default.
TEST_F(RegistryKeyValuesTest, ReadIntOfNumbersAndShortBinaries) {
  struct Row {
    const char* label;
    StoredValue value;
    int expected;  // the default is -99
    LONG error;
  };
  // One byte 0xFF gives 255 and not -1, as it is not sign-extended; four such bytes fill the int
  // and give -1. Bytes 34 12 give 0x1234, and the text "5" with its zero gives 0x35, the code of
  // '5'. Too much data falls back in both long rows, but the binary one records success and the
  // string one ERROR_MORE_DATA.
  const Row kRows[] = {
      {"dword 5", {false, REG_DWORD, std::string_view("\5\0\0\0", 4)}, 5, ERROR_SUCCESS},
      {"dword all bits", {false, REG_DWORD, "\xFF\xFF\xFF\xFF"}, -1, ERROR_SUCCESS},
      {"one byte 0xFF", {false, REG_BINARY, "\xFF"}, 255, ERROR_SUCCESS},
      {"one byte 0x7F", {false, REG_BINARY, "\x7F"}, 127, ERROR_SUCCESS},
      {"two bytes", {false, REG_BINARY, "\x34\x12"}, 0x1234, ERROR_SUCCESS},
      {"four bytes", {false, REG_BINARY, "\1\2\3\4"}, 0x04030201, ERROR_SUCCESS},
      {"five bytes", {false, REG_BINARY, "\1\2\3\4\5"}, -99, ERROR_SUCCESS},
      {"empty binary", {false, REG_BINARY, ""}, -99, ERROR_SUCCESS},
      {"short string", {false, REG_SZ, std::string_view("5", 2)}, '5', ERROR_SUCCESS},
      {"long string", {false, REG_SZ, std::string_view("12345", 6)}, -99, ERROR_MORE_DATA},
      {"missing", kMissing, -99, ERROR_FILE_NOT_FOUND},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    if (!row.value.missing) Set(row.label, row.value.type, row.value.data);
    // No row stores -99, so getting it back can only mean the fallback.
    EXPECT_EQ(key_.ReadInt(row.label, -99), row.expected);
    EXPECT_EQ(key_.LastError(), row.error);
  }
}

TEST_F(RegistryKeyValuesTest, WriteIntStoresFourBytes) {
  ASSERT_TRUE(key_.WriteInt("Number", -7));
  // -7 is 0xFFFFFFF9 in two's complement, stored with its lowest byte first.
  EXPECT_EQ(Stored("Number"), (RawValue{REG_DWORD, "\xF9\xFF\xFF\xFF"}));
  EXPECT_EQ(key_.ReadInt("Number", 0), -7);
}

// Leading blanks and one sign are accepted, and reading stops at the first character that is no
// digit. Text without a number gives 0, just as a missing value does, so the result alone cannot
// tell them apart.
TEST_F(RegistryKeyValuesTest, ReadDefaultIntConvertsTheUnnamedTextLikeAtoi) {
  struct Row {
    const char* text;  // null: no unnamed value
    int expected;
  };
  // Numbers beyond the range of int are clamped to its nearest end; the last row is INT_MIN
  // itself, which still fits.
  constexpr Row kRows[] = {
      {"42", 42},
      {"  -17xyz", -17},
      {"\t+8", 8},
      {"abc", 0},
      {"", 0},
      {nullptr, 0},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
      {"-2147483648", INT_MIN},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.text ? row.text : "<null>");
    // Without this the null row would read the text left by the row before it. The result is
    // ignored because the first row has nothing to delete.
    key_.DeleteValue(nullptr);
    if (row.text != nullptr) {
      ASSERT_TRUE(key_.WriteDefaultString(row.text));
    }
    EXPECT_EQ(key_.ReadDefaultInt(), row.expected);
  }
}

TEST_F(RegistryKeyValuesTest, WriteDefaultUIntStoresItsDecimalText) {
  struct Row {
    DWORD number;
    const char* text;
  };
  // The largest DWORD guards against signed formatting, which would store "-1".
  constexpr Row kRows[] = {{42, "42"}, {0, "0"}, {4294967295u, "4294967295"}};
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.text);
    EXPECT_TRUE(key_.WriteDefaultUInt(row.number));
    EXPECT_EQ(Stored(nullptr), (RawValue{REG_SZ, std::string(row.text) + '\0'}));
  }
}

TEST_F(RegistryKeyValuesTest, BinaryReadsAndWritesRecordNoError) {
  // Plants a known error first. The binary calls below succeed and fail in turn, and the last
  // check expects this same error, so none of them may record a result.
  ASSERT_FALSE(key_.ValueExists("Missing"));
  ASSERT_EQ(key_.LastError(), ERROR_FILE_NOT_FOUND);

  // The zeros inside the data show that the length given, not a terminator, decides how much is
  // stored.
  const unsigned char data[] = {1, 0, 2, 0, 3};
  EXPECT_TRUE(key_.WriteBinary("Blob", data, sizeof data));
  EXPECT_EQ(Stored("Blob"), (RawValue{REG_BINARY, std::string("\1\0\2\0\3", 5)}));

  struct Row {
    const char* label;
    const char* name;
    DWORD buffer_size;
    DWORD expected;
  };
  // A buffer of 4 for 5 bytes yields 0 and not a partial count, so a caller cannot tell a short
  // buffer from a missing value.
  constexpr Row kRows[] = {
      {"fits", "Blob", 8, 5},
      {"exactly", "Blob", 5, 5},
      {"too small", "Blob", 4, 0},
      {"missing", "Missing", 8, 0},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    // Eight bytes match the largest buffer_size in the table; a row with a larger size would let
    // ReadBinary write past the end.
    unsigned char buffer[8] = {};
    EXPECT_EQ(key_.ReadBinary(row.name, buffer, row.buffer_size), row.expected);
    if (row.expected != 0) {
      EXPECT_EQ(std::string(buffer, buffer + 5), std::string("\1\0\2\0\3", 5));
    }
  }
  EXPECT_EQ(key_.ReadBinary("Blob", nullptr, 8), 0u) << "a null buffer reads nothing";
  EXPECT_EQ(key_.LastError(), ERROR_FILE_NOT_FOUND) << "still the error of ValueExists";
}

// The eight trailing bytes all differ, so a wrong byte order shows in the text, where the first
// two form the group 0102 and the other six the last group.
constexpr GUID kStoredGuid = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kDefaultGuid = {0xAAAAAAAA, 0xBBBB, 0xCCCC, {0xD, 0xD, 0xE, 0xE, 0xF, 0xF, 0, 0}};
// Differs from the stored and the default GUID, so any write to the output of a failed read would
// show.
constexpr GUID kUntouched = {1, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1}};

// A true result does not prove that the text was parsed: the default also counts as success. Only
// without a default do bad or missing texts give false, and then the output keeps its old content.
TEST_F(RegistryKeyValuesTest, ReadGuidParsesTheTextOrFallsBack) {
  // Far longer than the 38 characters of a braced GUID. The table keeps only its c_str(), so the
  // string must outlive kRows.
  const std::string long_text(200, '{');
  struct Row {
    const char* label;
    const char* text;  // null: no value
    const GUID* default_guid;
    bool expected;
    GUID guid;
  };
  const Row kRows[] = {
      {"upper case", "{12345678-9ABC-DEF0-0102-030405060708}", nullptr, true, kStoredGuid},
      {"lower case", "{12345678-9abc-def0-0102-030405060708}", nullptr, true, kStoredGuid},
      {"bad text, default", "not a guid", &kDefaultGuid, true, kDefaultGuid},
      {"bad text, no default", "not a guid", nullptr, false, kUntouched},
      {"no braces", "12345678-9ABC-DEF0-0102-030405060708", &kDefaultGuid, true, kDefaultGuid},
      {"missing, default", nullptr, &kDefaultGuid, true, kDefaultGuid},
      {"missing, no default", nullptr, nullptr, false, kUntouched},
      {"too long", long_text.c_str(), &kDefaultGuid, true, kDefaultGuid},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.label);
    if (row.text != nullptr) {
      ASSERT_TRUE(key_.WriteString(row.label, row.text));
    }
    GUID guid = kUntouched;
    EXPECT_EQ(key_.ReadGuid(row.label, &guid, row.default_guid), row.expected);
    EXPECT_EQ(guid, row.guid);
  }
  // Uses the value the loop stored under this label: even with good text and a default, a null
  // output fails.
  EXPECT_FALSE(key_.ReadGuid("upper case", nullptr, &kDefaultGuid));
}

// Pins the stored form as upper-case digits in braces with a terminating zero, and then checks
// that ReadGuid accepts it.
TEST_F(RegistryKeyValuesTest, WriteGuidStoresTheBracedText) {
  ASSERT_TRUE(key_.WriteGuid("Clsid", kStoredGuid));
  const std::string text = "{12345678-9ABC-DEF0-0102-030405060708}";
  EXPECT_EQ(Stored("Clsid"), (RawValue{REG_SZ, text + '\0'}));
  GUID guid = GUID_NULL;
  EXPECT_TRUE(key_.ReadGuid("Clsid", &guid, nullptr));
  EXPECT_EQ(guid, kStoredGuid);
}

TEST_F(RegistryKeyValuesTest, DeleteValue) {
  ASSERT_TRUE(key_.WriteString("Name", "x"));
  EXPECT_TRUE(key_.DeleteValue("Name"));
  EXPECT_FALSE(key_.ValueExists("Name"));
  // Deleting a name that is already gone is a failure, not a silent success.
  EXPECT_FALSE(key_.DeleteValue("Name"));
  EXPECT_EQ(key_.LastError(), ERROR_FILE_NOT_FOUND);
}

// An object that never opened a key returns the caller's defaults as for a missing value;
// ERROR_INVALID_HANDLE is what tells the cases apart.
TEST_F(RegistryKeyValuesTest, AClosedObjectFailsEveryValueCall) {
  RegistryKey closed;
  EXPECT_FALSE(closed.ValueExists("Name"));
  EXPECT_EQ(closed.LastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(closed.ReadString("Name", "dflt"), "dflt");
  EXPECT_EQ(closed.ReadInt("Name", 3), 3);
  EXPECT_FALSE(closed.WriteString("Name", "x"));
  EXPECT_FALSE(closed.WriteInt("Name", 1));
  EXPECT_FALSE(closed.WriteBinary("Name", "x", 1));
  EXPECT_FALSE(closed.DeleteValue("Name"));
  EXPECT_EQ(closed.LastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
