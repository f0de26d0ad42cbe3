/*
 * Checks the two Windows conversion functions from the caller's side: text in both directions, the
 * sizes returned, refused arguments and the replacement of characters that do not fit. The fixture
 * skips its tests unless the ANSI code page is 1251, because the bytes expected for CP_ACP are
 * windows-1251 ones. Where the input is passed with an explicit length, no terminator is written,
 * so those results are compared by length.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage/codepage.h"

namespace {

// The tests assume the default code page of a process without VORLEX_CODEPAGE.
class WideConversion : public testing::Test {
 protected:
  // Skipping in SetUp keeps the test body from running at all.
  void SetUp() override {
    if (GetACP() != 1251) GTEST_SKIP() << "VORLEX_CODEPAGE is set";
  }
};

TEST_F(WideConversion, RoundTripThroughEveryNameOfTheCodePage) {
  // Includes 0x98, which has no character in windows-1251: it must travel as U+0098 and back
  // without counting as replaced.
  const std::string ansi = "Hello, \xCF\xF0\xE8\xE2\xE5\xF2 \xA8\xB8 \x98\xFF";  // Привет Ёё
  const std::u16string wide = u"Hello, Привет Ёё \u0098я";
  // CP_ACP is resolved through GetACP, so both values must lead to the same table.
  for (UINT code_page : {CP_ACP, 1251u}) {
    SCOPED_TRACE(code_page);
    OLECHAR wide_out[64] = {};
    ASSERT_EQ(
        MultiByteToWideChar(code_page, 0, ansi.data(), static_cast<int>(ansi.size()), wide_out, 64),
        static_cast<int>(wide.size()));
    EXPECT_EQ(std::u16string(wide_out, wide.size()), wide);
    char ansi_out[64] = {};
    // Starts as TRUE so that the check for false below proves the call wrote to it.
    BOOL used_default = TRUE;
    ASSERT_EQ(WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()),
                                  ansi_out, 64, nullptr, &used_default),
              static_cast<int>(ansi.size()));
    EXPECT_EQ(std::string(ansi_out, ansi.size()), ansi);
    EXPECT_FALSE(used_default);
  }
}

// Asks for 1252 and 866 by number while the process runs on 1251. The expected values tell the
// tables apart: А and я are 80 and EF in 866, but C0 and FF in 1251.
TEST_F(WideConversion, OtherSingleByteCodePagesByNumber) {
  OLECHAR wide[4] = {};
  ASSERT_EQ(MultiByteToWideChar(1252, 0, "\xE9\x9F", 2, wide, 4), 2);
  EXPECT_EQ(std::u16string(wide, 2), u"éŸ");
  char ansi[4] = {};
  ASSERT_EQ(WideCharToMultiByte(866, 0, u"Ая", 2, ansi, 4, nullptr, nullptr), 2);
  EXPECT_EQ(std::string(ansi, 2), "\x80\xEF");
}

// Sizes as Windows counts them: -1 includes the terminator, an output size
// of 0 asks for the size, too small an output fails.
struct SizeRow {
  const char* name;
  int length;
  int out_size;
  int expected;
};

// Each input of the test yields three output units plus a terminator, hence 4 for a length of -1
// and 3 for an explicit one. An output one unit short gives 0, not a shortened text.
constexpr SizeRow kSizeRows[] = {
    {"-1 counts the zero", -1, 16, 4},
    {"explicit length has no zero", 3, 16, 3},
    {"size query with -1", -1, 0, 4},
    {"size query", 3, 0, 3},
    {"exact fit", -1, 4, 4},
    {"one short", -1, 3, 0},
    {"length 0 fails", 0, 16, 0},
    {"length below -1 fails", -2, 16, 0},
    {"negative output size fails", 3, -1, 0},
};

TEST_F(WideConversion, SizeRulesBothWays) {
  for (const SizeRow& row : kSizeRows) {
    SCOPED_TRACE(row.name);
    OLECHAR wide[16];
    char ansi[16];
    // A size query passes a null output, which is accepted only together with an output size of 0.
    const bool query = row.out_size == 0;
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC0\xC1\xC2", row.length, query ? nullptr : wide,
                                  row.out_size),
              row.expected);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"АБВ", row.length, query ? nullptr : ansi,
                                  row.out_size, nullptr, nullptr),
              row.expected);
    // This text is two code units but three UTF-8 bytes, so the table's length of 3 becomes 2
    // here; -1, 0 and -2 pass through unchanged.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9z", row.length == 3 ? 2 : row.length,
                                  query ? nullptr : ansi, row.out_size, nullptr, nullptr),
              row.expected);  // é takes two bytes: as many bytes as the rows above
  }
}

TEST_F(WideConversion, TerminatorIsWritten) {
  OLECHAR wide[8];
  // The fill shows where writing stopped: the letter and the terminator take two units, and the
  // third must still be '#'.
  std::fill(std::begin(wide), std::end(wide), u'#');
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xDF", -1, wide, 8), 2);
  EXPECT_EQ(wide[0], u'Я');
  EXPECT_EQ(wide[1], u'\0');
  EXPECT_EQ(wide[2], u'#');
}

// Null text, and a null output with a nonzero size, are refused before the code page is looked up.
// The numbers 437 and 1253 are real Windows code pages, but have to be refused here.
TEST_F(WideConversion, BadArguments) {
  OLECHAR wide[4];
  char ansi[4];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, 3, wide, 4), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 4), 0);
  EXPECT_EQ(MultiByteToWideChar(437, 0, "abc", 3, wide, 4), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, nullptr, 3, ansi, 4, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", 3, nullptr, 4, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(1253, 0, u"abc", 3, ansi, 4, nullptr, nullptr), 0);
}

TEST_F(WideConversion, UnmappableCharactersTakeTheDefault) {
  struct Row {
    const char* name;
    const char* default_char;
    const char* expected;
  };
  // Neither é nor U+4E00 has a byte in windows-1251, while я is FF. The expected size of 5
  // includes the terminator.
  const Row rows[] = {{"question mark", nullptr, "a?\xFF?"}, {"given default", "*", "a*\xFF*"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    char ansi[8] = {};
    BOOL used_default = FALSE;
    ASSERT_EQ(
        WideCharToMultiByte(CP_ACP, 0, u"aéя\u4E00", -1, ansi, 8, row.default_char, &used_default),
        5);
    EXPECT_STREQ(ansi, row.expected);
    EXPECT_TRUE(used_default);
  }
  // A size query reports the default too.
  BOOL used_default = FALSE;
  // The text is converted into a temporary string before the output size is looked at, so the flag
  // is set although nothing is delivered.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"é", 1, nullptr, 0, nullptr, &used_default), 1);
  EXPECT_TRUE(used_default);
  // A surrogate pair has no byte: one default per code unit.
  char ansi[4] = {};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\U0001F600", 2, ansi, 4, nullptr, nullptr), 2);
  EXPECT_EQ(std::string(ansi, 2), "??");
}

TEST_F(WideConversion, Utf8) {
  OLECHAR wide[8];
  // The two bytes of я give one unit and the four of U+1F600 a surrogate pair, three units in all.
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xD1\x8F\xF0\x9F\x98\x80", 6, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide, 3), u"я\U0001F600");
  char utf8[8];
  // Two bytes for я, three for € and one for the terminator.
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"я€", -1, utf8, 8, nullptr, nullptr), 6);
  EXPECT_STREQ(utf8, "\xD1\x8F\xE2\x82\xAC");
}

TEST_F(WideConversion, Utf8InvalidInput) {
  OLECHAR wide[8];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xFFz", 3, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide, 3), u"a\uFFFDz");
  // The same input with the flag set: the replacement that was accepted above now makes the whole
  // call fail.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFFz", 3, wide, 8), 0);
  char utf8[8];
  const OLECHAR lone[] = {0xD800, u'z'};
  // The lone surrogate becomes U+FFFD, which takes three bytes, and z adds one. The array has no
  // terminator, so its length must be given.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 2, utf8, 8, nullptr, nullptr), 4);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 2, utf8, 8, nullptr, nullptr),
            0);
  // UTF-8 takes no default character.
  BOOL used_default = FALSE;
  // Merely passing used_default is refused, even for text that needs no replacement.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, utf8, 8, nullptr, &used_default), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, utf8, 8, "?", nullptr), 0);
}

}  // namespace
