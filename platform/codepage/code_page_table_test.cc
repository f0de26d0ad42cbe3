/*
 * Checks the tables one character at a time. Every byte has to survive the trip to UTF-16 and
 * back, but a table with two letters swapped would pass that too, so a list of known bytes fixes
 * actual code points. The remaining tests cover what must be refused: characters without a byte
 * and numbers without a table.
 */
#include "platform/codepage/code_page_table.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kSupported[] = {1250, 1251, 1252, 866};

TEST(CodePageTable, EveryByteRoundTrips) {
  for (UINT number : kSupported) {
    SCOPED_TRACE(number);
    const SingleByteCodePage* table = FindSingleByteCodePage(number);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->number(), number);
    for (int b = 0; b < 256; ++b) {
      unsigned char back = 0;
      // Getting the same byte back for all 256 also proves that no two bytes share a code unit.
      // Byte 0 must succeed too, although a zero entry otherwise means that there is no byte.
      ASSERT_TRUE(table->FromWide(table->ToWide(static_cast<unsigned char>(b)), &back)) << b;
      EXPECT_EQ(back, b);
    }
  }
}

struct ByteRow {
  UINT code_page;
  unsigned char byte;
  char16_t wide;
};

// The same character sits at different bytes: € is 0x88 in 1251 and 0x80 in 1252, and the Cyrillic
// А is 0xC0 in 1251 and 0x80 in 866.
constexpr ByteRow kKnownBytes[] = {
    {1251, 0x41, u'A'}, {1251, 0xC0, u'А'},   {1251, 0xFF, u'я'},   {1251, 0xA8, u'Ё'},
    {1251, 0xB8, u'ё'}, {1251, 0x88, u'€'},   {1251, 0xB9, u'№'},   {1251, 0xA5, u'Ґ'},
    {1251, 0xB4, u'ґ'}, {1251, 0x98, 0x0098},  // undefined: its C1 control
    {1252, 0x80, u'€'}, {1252, 0x9F, u'Ÿ'},   {1252, 0xE9, u'é'},   {1252, 0x81, 0x0081},
    {1250, 0x8A, u'Š'}, {1250, 0xB3, u'ł'},   {1250, 0x98, 0x0098}, {866, 0x80, u'А'},
    {866, 0xAF, u'п'},  {866, 0xE0, u'р'},    {866, 0xF0, u'Ё'},    {866, 0xFF, 0x00A0},
};

TEST(CodePageTable, KnownBytes) {
  for (const ByteRow& row : kKnownBytes) {
    SCOPED_TRACE(testing::Message() << row.code_page << " byte " << int{row.byte});
    const SingleByteCodePage* table = FindSingleByteCodePage(row.code_page);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->ToWide(row.byte), row.wide);
    unsigned char back = 0;
    EXPECT_TRUE(table->FromWide(row.wide, &back));
    EXPECT_EQ(back, row.byte);
  }
}

TEST(CodePageTable, CharactersWithoutAByte) {
  const SingleByteCodePage* cyrillic = FindSingleByteCodePage(1251);
  const SingleByteCodePage* western = FindSingleByteCodePage(1252);
  // A marker value that a refused conversion must leave untouched; it is checked after all four
  // calls.
  unsigned char byte = 0x55;
  // é is U+00E9 and shares its high byte with ASCII, so it is refused by a zero entry in a page
  // that is in use.
  EXPECT_FALSE(cyrillic->FromWide(u'é', &byte));
  EXPECT_FALSE(western->FromWide(u'я', &byte));
  EXPECT_FALSE(cyrillic->FromWide(0x4E00, &byte));
  EXPECT_FALSE(cyrillic->FromWide(0xD800, &byte));
  EXPECT_EQ(byte, 0x55);
}

TEST(CodePageTable, UnknownNumbers) {
  // An unknown number must give null and not some default table, because IsSupportedCodePage
  // decides by that null.
  for (UINT number : {0u, 1u, 437u, 1253u, 65001u, 0xFFFFFFFFu}) {
    EXPECT_EQ(FindSingleByteCodePage(number), nullptr) << number;
  }
}

}  // namespace
