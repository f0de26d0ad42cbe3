/*
 * Checks the case mappings from three sides: a table of upper/lower pairs, a list of code units
 * that must come back unchanged, and a sweep below U+0600. The table and the list pin down
 * concrete values, while the sweep only tests that the two functions undo each other. Final sigma
 * has a test of its own because it breaks the symmetry that the table and the sweep rely on.
 */
#include "platform/codepage/unicode_case.h"

#include <gtest/gtest.h>

namespace {

struct CasePairRow {
  char16_t upper;
  char16_t lower;
};

// Many rows sit at the first or last letter of a run of the case table, where a wrong bound or
// step shows. U+012F and U+0133, for example, lie on either side of the gap left for the dotted
// and dotless i.
constexpr CasePairRow kPairs[] = {
    // ASCII, Latin-1
    {u'A', u'a'},
    {u'Z', u'z'},
    {u'À', u'à'},
    {u'Ö', u'ö'},
    {u'Ø', u'ø'},
    {u'Þ', u'þ'},
    {u'Ÿ', u'ÿ'},
    // Latin Extended-A
    {u'Ā', u'ā'},
    {u'Į', u'į'},
    {u'Ĳ', u'ĳ'},
    {u'Ĺ', u'ĺ'},
    {u'Ň', u'ň'},
    {u'Ł', u'ł'},
    {u'Ŋ', u'ŋ'},
    {u'Œ', u'œ'},
    {u'Š', u'š'},
    {u'Ŷ', u'ŷ'},
    {u'Ź', u'ź'},
    {u'Ž', u'ž'},
    // Greek
    {u'Α', u'α'},
    {u'Ρ', u'ρ'},
    {u'Σ', u'σ'},
    {u'Ω', u'ω'},
    {u'Ά', u'ά'},
    {u'Έ', u'έ'},
    {u'Ί', u'ί'},
    {u'Ό', u'ό'},
    {u'Ύ', u'ύ'},
    {u'Ώ', u'ώ'},
    {u'Ϊ', u'ϊ'},
    {u'Ϋ', u'ϋ'},
    // Cyrillic
    {u'А', u'а'},
    {u'Я', u'я'},
    {u'Ё', u'ё'},
    {u'Ѐ', u'ѐ'},
    {u'Џ', u'џ'},
    {u'Є', u'є'},
    {u'Ї', u'ї'},
    {u'Ў', u'ў'},
    {u'Ѣ', u'ѣ'},
    {u'Ҁ', u'ҁ'},
    {u'Ґ', u'ґ'},
    {u'Ҿ', u'ҿ'},
    {u'Ӏ', u'ӏ'},
    {u'Ӂ', u'ӂ'},
    {u'Ӑ', u'ӑ'},
    {u'Ӹ', u'ӹ'},
    {u'Ԁ', u'ԁ'},
    {u'Ԯ', u'ԯ'},
};

TEST(UnicodeCase, Pairs) {
  for (const CasePairRow& row : kPairs) {
    // Printed as an int in hex, so a failing row for Я reads 42f.
    SCOPED_TRACE(testing::Message() << std::hex << int{row.upper});
    EXPECT_EQ(SimpleUpperCase(row.lower), row.upper);
    EXPECT_EQ(SimpleLowerCase(row.upper), row.lower);
    // A letter already in the wanted case must stay. In the alternating runs the step decides
    // this: U+012E lies inside 0101..012F, but at an odd offset.
    EXPECT_EQ(SimpleUpperCase(row.upper), row.upper);
    EXPECT_EQ(SimpleLowerCase(row.lower), row.lower);
  }
}

TEST(UnicodeCase, UncasedCodeUnitsStay) {
  // Some of these sit in the holes between runs: U+00D7 + 0x20 is U+00F7, and U+03A2 + 0x20 is the
  // final sigma. U+FFFF plus a delta wraps around to a small value that must match no run.
  for (char16_t c : {u'0',
                     u'@',
                     u'[',
                     u'`',
                     u'{',
                     u'×',
                     u'÷',
                     u'ß',
                     u'µ',
                     u'İ',
                     u'ı',
                     u'ĸ',
                     u'ŉ',
                     u'ſ',
                     u'҂',
                     u'№',
                     u'€',
                     char16_t{0x03A2},
                     char16_t{0xD800},
                     char16_t{0xFFFF}}) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c});
    EXPECT_EQ(SimpleUpperCase(c), c);
    EXPECT_EQ(SimpleLowerCase(c), c);
  }
}

TEST(UnicodeCase, FinalSigmaUppersOneWay) {
  EXPECT_EQ(SimpleUpperCase(u'ς'), u'Σ');
  EXPECT_EQ(SimpleLowerCase(u'Σ'), u'σ');
}

// Every mapping below U+0600 is undone by the opposite one, except the
// final sigma.
TEST(UnicodeCase, MappingsAreInverse) {
  for (int i = 0; i < 0x600; ++i) {
    const auto c = static_cast<char16_t>(i);
    if (c == u'ς') continue;
    // A unit that maps to itself says nothing about the opposite direction: 'A' uppers to 'A' but
    // lowers to 'a'.
    if (SimpleUpperCase(c) != c) {
      EXPECT_EQ(SimpleLowerCase(SimpleUpperCase(c)), c) << i;
    }
    if (SimpleLowerCase(c) != c) {
      EXPECT_EQ(SimpleUpperCase(SimpleLowerCase(c)), c) << i;
    }
  }
}

}  // namespace
