/*
 * Checks setting, querying, enumerating and deleting values by exact return codes, sizes and
 * bytes, on a key made for each test and on the predefined roots. Set stores just the bytes it is
 * given, while SetString adds the terminating zero, so data written by SetString reads back one
 * byte longer than its text. ReadValue turns a failure into text, and "error 2" stands for
 * ERROR_FILE_NOT_FOUND. Values lists the whole key, for the tests that depend on order, spelling
 * or the number of values.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/registry_test_fixture.h"

namespace {

// Holds one open key for the length of a test. The base SetUp counts the handles before the key is
// opened and the base TearDown counts them again after it is closed; in any other order the key
// itself would upset the leak check.
class RegistryValues : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    key_ = CreateKey("Software\\Values");
  }
  void TearDown() override {
    RegCloseKey(key_);
    RegistryTest::TearDown();
  }

  // Adds no terminator, so strings can be stored without their zero. A default string_view passes
  // null data with size 0, which RegSetValueExA accepts as an empty value.
  LONG Set(const char* name, DWORD type, std::string_view bytes) {
    return RegSetValueExA(key_, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size()));
  }

  // (name, data) of every value in enumeration order.
  std::vector<std::pair<std::string, std::string>> Values() {
    std::vector<std::pair<std::string, std::string>> values;
    for (DWORD index = 0;; ++index) {
      char name[64];
      BYTE data[64];
      // Set anew on each round, because the call replaces both buffer sizes with the lengths it
      // delivered.
      DWORD name_size = sizeof name, data_size = sizeof data;
      const LONG error =
          RegEnumValueA(key_, index, name, &name_size, nullptr, nullptr, data, &data_size);
      if (error != ERROR_SUCCESS) {
        // Any other error fails the test, including ERROR_MORE_DATA for a name or data that does
        // not fit the 64-byte buffers.
        EXPECT_EQ(error, ERROR_NO_MORE_ITEMS);
        return values;
      }
      // The returned name length leaves out the zero, while the data length counts every stored
      // byte, a string's zero included.
      values.emplace_back(std::string(name, name_size),
                          std::string(reinterpret_cast<char*>(data), data_size));
    }
  }

  HKEY key_ = nullptr;
};

// The bytes are a view with an explicit length, because a plain C string would end at the first
// zero inside the data.
struct TypedRow {
  const char* name;
  DWORD type;
  std::string_view bytes;
};

// The lengths count the zeros written out: "a\0bc\0\0" is 6 bytes, two strings with their zeros
// and the closing one. The last two rows show that neither an unknown type nor a REG_DWORD of 2
// bytes is refused.
constexpr TypedRow kTypedRows[] = {
    {"sz", REG_SZ, std::string_view("text\0", 5)},
    {"expand", REG_EXPAND_SZ, std::string_view("%HOME%\\x\0", 9)},
    {"binary", REG_BINARY, std::string_view("\0\x01\xFF\0", 4)},
    {"dword", REG_DWORD, std::string_view("\x2A\0\0\0", 4)},
    {"multi", REG_MULTI_SZ, std::string_view("a\0bc\0\0", 6)},
    {"qword", REG_QWORD, std::string_view("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
    {"none", REG_NONE, std::string_view()},
    {"odd type", 0x12345678, std::string_view("?")},
    {"dword of 2 bytes", REG_DWORD, std::string_view("\x01\x02", 2)},
};

TEST_F(RegistryValues, TypesAndBytesAreKept) {
  for (const TypedRow& row : kTypedRows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(Set(row.name, row.type, row.bytes), ERROR_SUCCESS);
  }
  // Reading starts only after all rows are written, so a value that disturbed another would be
  // noticed.
  for (const TypedRow& row : kTypedRows) {
    SCOPED_TRACE(row.name);
    DWORD type = 0;
    EXPECT_EQ(ReadValue(key_, row.name, &type), row.bytes);
    EXPECT_EQ(type, row.type);
  }
}

TEST_F(RegistryValues, QuerySizing) {
  ASSERT_EQ(Set("v", REG_BINARY, "12345678"), ERROR_SUCCESS);
  struct Row {
    const char* name;
    bool with_buffer;
    DWORD size;
    LONG expected;
    DWORD size_after;
  };
  // The stored value has 8 bytes, and 8 is reported in every row. After ERROR_MORE_DATA, as with a
  // buffer of 7, the caller therefore knows what to allocate for the next try.
  const Row rows[] = {
      {"size only", false, 0, ERROR_SUCCESS, 8},
      {"size only ignores the size given", false, 3, ERROR_SUCCESS, 8},
      {"too small", true, 7, ERROR_MORE_DATA, 8},
      {"empty buffer", true, 0, ERROR_MORE_DATA, 8},
      {"exact", true, 8, ERROR_SUCCESS, 8},
      {"larger", true, 20, ERROR_SUCCESS, 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BYTE buffer[20] = {};
    DWORD size = row.size, type = 0;
    EXPECT_EQ(
        RegQueryValueExA(key_, "v", nullptr, &type, row.with_buffer ? buffer : nullptr, &size),
        row.expected);
    EXPECT_EQ(size, row.size_after);
    // The type is delivered even when the data does not fit.
    EXPECT_EQ(type, REG_BINARY);
    if (row.expected == ERROR_SUCCESS && row.with_buffer) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), "12345678");
    }
  }
  // Existence alone, and the argument rules.
  EXPECT_EQ(RegQueryValueExA(key_, "v", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  BYTE buffer[4];
  DWORD reserved = 0, size = 4;
  EXPECT_EQ(RegQueryValueExA(key_, "v", nullptr, nullptr, buffer, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExA(key_, "v", &reserved, nullptr, buffer, &size),
            ERROR_INVALID_PARAMETER);
  // Null data is refused only together with a size other than 0.
  EXPECT_EQ(RegSetValueExA(key_, "v", 0, REG_BINARY, nullptr, 5), ERROR_INVALID_PARAMETER);
  // The value name of 16384 characters is over the length limit.
  EXPECT_EQ(RegSetValueExA(key_, std::string(16384, 'n').c_str(), 0, REG_BINARY, buffer, 1),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryValues, StringsWithoutTheirZeroGetOneWhenThereIsRoom) {
  struct Row {
    const char* name;
    DWORD type;
    DWORD buffer_size;
    char byte_after;  // buffer[3] after the call
  };
  // "abc" is stored as 3 bytes without a zero. A buffer of 8 has room, so the string types get a
  // zero in buffer[3]; with a size of 3 there is no room and the '#' stays. Binary data gets no
  // zero even with room.
  const Row rows[] = {
      {"sz with room", REG_SZ, 8, '\0'},          {"expand with room", REG_EXPAND_SZ, 8, '\0'},
      {"multi with room", REG_MULTI_SZ, 8, '\0'}, {"sz exactly", REG_SZ, 3, '#'},
      {"binary with room", REG_BINARY, 8, '#'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(Set("s", row.type, "abc"), ERROR_SUCCESS);
    char buffer[8];
    // The filler differs from zero, so an added terminator can be told from a byte left untouched.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    DWORD size = row.buffer_size;
    ASSERT_EQ(RegQueryValueExA(key_, "s", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    // The added zero is not counted: the size remains that of the stored data.
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(buffer[3], row.byte_after);
  }
}

TEST_F(RegistryValues, UnnamedValue) {
  EXPECT_EQ(ReadValue(key_, nullptr), "error 2");  // never set
  EXPECT_EQ(ReadValue(key_, ""), "error 2");
  ASSERT_EQ(SetString(key_, nullptr, "default"), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(key_, ""), std::string("default\0", 8));
  ASSERT_EQ(SetString(key_, "", "again"), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(key_, nullptr), std::string("again\0", 6));
  // Setting by null and then by "" replaced one value instead of making two.
  EXPECT_EQ(Values().size(), 1u);
  EXPECT_EQ(RegDeleteValueA(key_, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(key_, ""), "error 2");
}

TEST_F(RegistryValues, MissingAndDeletedValues) {
  EXPECT_EQ(ReadValue(key_, "missing"), "error 2");
  EXPECT_EQ(RegDeleteValueA(key_, "missing"), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(SetString(key_, "Present", "x"), ERROR_SUCCESS);
  // Deleting ignores case just as reading does.
  EXPECT_EQ(RegDeleteValueA(key_, "PRESENT"), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(key_, "Present"), "error 2");
  EXPECT_EQ(RegDeleteValueA(key_, "Present"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryValues, NamesIgnoreCaseAndKeepTheFirstSpelling) {
  ASSERT_EQ(SetString(key_, "LastDirID", "1"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key_, "LASTDIRID", "2"), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(key_, "lastdirid"), std::string("2\0", 2));
  // Case folding outside ASCII depends on the code page. In 1251 these two byte strings are the
  // same word with the case of each letter swapped; in another code page the bytes would mean
  // other letters.
  if (GetACP() == 1251) {
    ASSERT_EQ(SetString(key_, "\xDF\xE7\xFB\xEA", "3"), ERROR_SUCCESS);  // Язык
    EXPECT_EQ(ReadValue(key_, "\xFF\xC7\xDB\xCA"), std::string("3\0", 2));
  }
  const auto values = Values();
  // Under code page 1251 there is a second value, so the count is not fixed.
  ASSERT_GE(values.size(), 1u);
  // Setting "LASTDIRID" replaced the data but not the spelling the value was created with.
  EXPECT_EQ(values[0].first, "LastDirID");
}

TEST_F(RegistryValues, EnumerationKeepsCreationOrder) {
  for (const char* name : {"z", "a", "m"}) ASSERT_EQ(SetString(key_, name, name), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key_, "Z", "again"), ERROR_SUCCESS);  // keeps its place
  using Values_ = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(Values(), (Values_{{"z", std::string("again\0", 6)},
                               {"a", std::string("a\0", 2)},
                               {"m", std::string("m\0", 2)}}));
  // After this the order is z, m. Setting "b" and then "a" appends both, so "a" does not return to
  // its old place before "m".
  ASSERT_EQ(RegDeleteValueA(key_, "a"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key_, "b", "b"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key_, "a", "a"), ERROR_SUCCESS);  // a new value goes last
  EXPECT_EQ(Values(), (Values_{{"z", std::string("again\0", 6)},
                               {"m", std::string("m\0", 2)},
                               {"b", std::string("b\0", 2)},
                               {"a", std::string("a\0", 2)}}));
}

TEST_F(RegistryValues, EnumerationSizing) {
  ASSERT_EQ(Set("Name4", REG_BINARY, "123456"), ERROR_SUCCESS);
  char name[16];
  BYTE data[16];
  DWORD type = 0;

  // One byte short: "Name4" has 5 characters and needs 6 with its zero.
  DWORD name_size = 5, data_size = sizeof data;
  EXPECT_EQ(RegEnumValueA(key_, 0, name, &name_size, nullptr, &type, data, &data_size),
            ERROR_MORE_DATA);
  // Unlike the data size, the name size is left as given and does not tell how much is needed.
  EXPECT_EQ(name_size, 5u);

  // Now the name fits but the 6 bytes of data do not, and the size needed is reported.
  name_size = 6, data_size = 5;
  EXPECT_EQ(RegEnumValueA(key_, 0, name, &name_size, nullptr, &type, data, &data_size),
            ERROR_MORE_DATA);
  EXPECT_EQ(data_size, 6u);

  name_size = 6, data_size = 0;
  ASSERT_EQ(RegEnumValueA(key_, 0, name, &name_size, nullptr, &type, nullptr, &data_size),
            ERROR_SUCCESS);  // no data asked for: its size
  EXPECT_STREQ(name, "Name4");
  EXPECT_EQ(name_size, 5u);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(data_size, 6u);

  // With type, data and data size all null, only the name is delivered.
  name_size = sizeof name;
  ASSERT_EQ(RegEnumValueA(key_, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // Index 1 is past the only value. The end is reported although name_size, now 5 from the call
  // before, would be too small for "Name4".
  EXPECT_EQ(RegEnumValueA(key_, 1, name, &name_size, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(RegEnumValueA(key_, 0, nullptr, &name_size, nullptr, nullptr, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegEnumValueA(key_, 0, name, nullptr, nullptr, nullptr, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
}

// The predefined roots work as keys without being opened and can hold values themselves. A value
// set under the current user does not appear under the local machine.
TEST_F(RegistryValues, ValuesOfThePredefinedRoots) {
  ASSERT_EQ(SetString(HKEY_CURRENT_USER, "AtTheTop", "u"), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, "attHetop"), std::string("u\0", 2));
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, "AtTheTop"), "error 2");
  EXPECT_EQ(RegDeleteValueA(HKEY_CURRENT_USER, "AtTheTop"), ERROR_SUCCESS);
}

}  // namespace
