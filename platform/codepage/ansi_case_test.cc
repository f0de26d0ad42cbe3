/*
 * Checks case mapping at two levels. The CaseMap tests build a map for a code page named in the
 * row, so they hold whatever the process's ANSI code page is. The AnsiCase tests go through the
 * process-wide functions; their expected bytes are those of windows-1251, and the fixture skips
 * them under another code page.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/codepage/case_map.h"
#include "platform/codepage/codepage.h"

namespace {

struct BytePair {
  UINT code_page;
  unsigned char upper;
  unsigned char lower;
};

// The distance between the two cases varies, so no fixed offset would pass: in 1251 it is 0x20 for
// 0xC0/0xE0, 0x10 for 0xA8/0xB8 and 1 for 0xB2/0xB3; in 866 it is 0x20 for 0x80/0xA0 but 0x50 for
// 0x9F/0xEF.
constexpr BytePair kPairs[] = {
    {1251, 'A', 'a'},   {1251, 0xC0, 0xE0}, {1251, 0xDF, 0xFF}, {1251, 0xA8, 0xB8},
    {1251, 0xA5, 0xB4}, {1251, 0xAA, 0xBA}, {1251, 0xAF, 0xBF}, {1251, 0xA1, 0xA2},
    {1251, 0x80, 0x90}, {1251, 0x8A, 0x9A}, {1251, 0xB2, 0xB3},  // Ђђ Љљ Іі
    {1252, 0xC9, 0xE9}, {1252, 0x9F, 0xFF}, {1252, 0x8A, 0x9A}, {1252, 0x8C, 0x9C},
    {1252, 0xDE, 0xFE}, {1250, 0xA3, 0xB3}, {1250, 0x8A, 0x9A}, {1250, 0xC8, 0xE8},
    {866, 0x80, 0xA0},  {866, 0x9F, 0xEF},  {866, 0xF0, 0xF1},  {866, 0x8F, 0xAF},
};

TEST(CaseMap, PairsOfEachCodePage) {
  for (const BytePair& row : kPairs) {
    // The byte is widened to int because an unsigned char would be printed as a raw character.
    SCOPED_TRACE(testing::Message() << row.code_page << " " << std::hex << int{row.upper});
    const CaseMap map = BuildCaseMap(*FindSingleByteCodePage(row.code_page));
    EXPECT_EQ(map.upper[row.lower], row.upper);
    EXPECT_EQ(map.lower[row.upper], row.lower);
    // A byte already in the wanted case must map to itself, so applying a map twice changes
    // nothing more.
    EXPECT_EQ(map.upper[row.upper], row.upper);
    EXPECT_EQ(map.lower[row.lower], row.lower);
  }
}

// Bytes whose case partner the code page lacks, or that have no case.
struct UncasedRow {
  UINT code_page;
  unsigned char byte;
};

constexpr UncasedRow kUncased[] = {
    {1251, '1'},  {1251, 0x98}, {1251, 0xB9},  // №
    {1251, 0xB5},                              // µ: Μ is not in windows-1251
    {1252, 0xDF},                              // ß
    {1252, 0xB5}, {1252, 0x83},                // ƒ: Ƒ is not in windows-1252
    {866, 0xB0},                               // ░
};

TEST(CaseMap, BytesWithoutAPartnerStay) {
  for (const UncasedRow& row : kUncased) {
    SCOPED_TRACE(testing::Message() << row.code_page << " " << std::hex << int{row.byte});
    const CaseMap map = BuildCaseMap(*FindSingleByteCodePage(row.code_page));
    EXPECT_EQ(map.upper[row.byte], row.byte);
    EXPECT_EQ(map.lower[row.byte], row.byte);
  }
}

// GetACP keeps its first answer for the life of the process, so either all tests of this fixture
// run or all are skipped. A skip in SetUp also keeps the test body from running.
class AnsiCase : public testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() != 1251) GTEST_SKIP() << "VORLEX_CODEPAGE is set";
  }
};

TEST_F(AnsiCase, SingleCharacters) {
  // Where char is signed, '\xE0' is negative; the helpers must go through unsigned char before
  // they index the map.
  EXPECT_EQ(UpperAnsiChar('\xE0'), '\xC0');
  EXPECT_EQ(LowerAnsiChar('\xC0'), '\xE0');
  EXPECT_EQ(UpperAnsiChar('\xB8'), '\xA8');
  EXPECT_EQ(UpperAnsiChar('z'), 'Z');
  EXPECT_EQ(UpperAnsiChar('\0'), '\0');
}

TEST_F(AnsiCase, CharUpperAInPlaceStopsAtTheZero) {
  // The text is 3 + 5 bytes, so the embedded zero is at index 8 and the tail starts at 9. The tail
  // must stay lower-case, which shows that the mapping ended at the first zero.
  char text[] = "law\xE7\xE0\xEA\xEE\xED\0tail";  // law закон
  EXPECT_EQ(CharUpperA(text), text);
  EXPECT_STREQ(text, "LAW\xC7\xC0\xCA\xCE\xCD");
  EXPECT_STREQ(text + 9, "tail");
  EXPECT_EQ(CharUpperA(nullptr), nullptr);
}

TEST_F(AnsiCase, CharUpperAWithACharacterInThePointer) {
  auto as_pointer = [](unsigned char c) {
    return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(c));
  };
  EXPECT_EQ(CharUpperA(as_pointer('a')), as_pointer('A'));
  // 0xFF also checks the widening of the result: a sign-extended 0xDF would set the high bits and
  // differ from the plain pointer value.
  EXPECT_EQ(CharUpperA(as_pointer(0xFF)), as_pointer(0xDF));
}

TEST_F(AnsiCase, BufferFormsCoverEmbeddedZeros) {
  // There is no terminator, so the results are compared as strings of explicit length. The zero at
  // index 1 must not end the mapping.
  char text[] = {'a', '\0', '\xFF', 'Q'};
  EXPECT_EQ(CharUpperBuffA(text, 4), 4u);
  EXPECT_EQ(std::string(text, 4), std::string("A\0\xDFQ", 4));
  // Only three bytes are passed, so the Q at index 3 has to stay upper-case although the bytes
  // before it are lowered.
  EXPECT_EQ(CharLowerBuffA(text, 3), 3u);
  EXPECT_EQ(std::string(text, 4), std::string("a\0\xFFQ", 4));
  EXPECT_EQ(CharUpperBuffA(nullptr, 4), 0u);
  EXPECT_EQ(CharLowerBuffA(nullptr, 4), 0u);
}

TEST_F(AnsiCase, CompareAnsiNoCase) {
  struct Row {
    std::string_view a, b;
    int sign;
  };
  // The last row needs explicit lengths, since a view made from a plain literal would end at the
  // first zero; its result is decided after that zero, by 'B' against 'C'. For 'z' against 0xE0
  // the compared values are 0x5A and 0xC0.
  const Row rows[] = {
      {"", "", 0},
      {"abc", "ABC", 0},
      {"\xEA\xEB\xFE\xF7", "\xCA\xCB\xDE\xD7", 0},  // ключ / КЛЮЧ
      {"\xB8", "\xA8", 0},                          // ё / Ё
      {"a", "b", -1},
      {"B", "a", 1},
      {"ab", "abc", -1},
      {"abc", "AB", 1},
      {"z", "\xE0", -1},  // by upper-cased byte value: 'Z' < 'А'
      {std::string_view("a\0b", 3), std::string_view("A\0C", 3), -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.a << " vs " << row.b);
    const int result = CompareAnsiNoCase(row.a, row.b);
    EXPECT_EQ((result > 0) - (result < 0), row.sign);
  }
  EXPECT_EQ(UpperAnsi("Kw\\law.bdb \xFF"), "KW\\LAW.BDB \xDF");
}

TEST_F(AnsiCase, StringConversions) {
  const std::string ansi = "\xCF\xF0\xE8\xE2\xE5\xF2!";  // Привет!
  EXPECT_EQ(Utf16FromAnsi(ansi), u"Привет!");
  EXPECT_EQ(AnsiFromUtf16(u"Привет!"), ansi);
  EXPECT_EQ(Utf8FromAnsi(ansi), "Привет!");
  EXPECT_EQ(AnsiFromUtf8("Привет!"), ansi);
  // The two UTF-8 bytes of é become one UTF-16 code unit first, hence one question mark and not
  // two.
  EXPECT_EQ(AnsiFromUtf8("caf\xC3\xA9 \xFF"), "caf? ?");  // é has no byte; a bad byte neither
  EXPECT_EQ(Utf8FromUtf16(u"я\U0001F600"), "я\U0001F600");
  EXPECT_EQ(Utf16FromUtf8("я\U0001F600"), u"я\U0001F600");
  // 0x98 is undefined in windows-1251 and comes out as the code unit of the same value; the zero
  // before it is kept because the length is explicit.
  EXPECT_EQ(Utf16FromAnsi(std::string_view("\0\x98", 2)), std::u16string(u"\0\u0098", 2));
}

}  // namespace
