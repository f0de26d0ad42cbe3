/*
 * Runs NormalizeWord and CompareWords over tables of zero-terminated words and checks the results
 * as strings and as signs. The compare rows follow from the normal forms, so case and outer blanks
 * must not count while an inner space still does. One test feeds a NormalizeWord result back into
 * CompareWords to show that the library-owned buffer stays intact.
 */
#include <gtest/gtest.h>

#include <string>

#include "idiomkit/idiomkit.h"

namespace {

struct NormalizeCase {
  const char* input;
  const char* expected;
};

constexpr NormalizeCase kNormalizeCases[] = {
    {"word", "word"},
    {"  Hello   World  ", "hello world"},
    {"\t A\r\n\r\nB ", "a b"},
    {"", ""},
    {"   ", ""},
    {"\xC4\xEE\xEC  \xCA\xEE\xF2", "\xE4\xEE\xEC \xEA\xEE\xF2"},  // Дом  Кот
    {"e-mail", "e-mail"},
};

TEST(NormalizeWordTest, TrimsCollapsesAndFolds) {
  for (const NormalizeCase& c : kNormalizeCases) {
    SCOPED_TRACE(c.input);
    EXPECT_STREQ(NormalizeWord(1, c.input), c.expected);
  }
}

TEST(NormalizeWordTest, NullGivesEmpty) { EXPECT_STREQ(NormalizeWord(1, nullptr), ""); }

TEST(NormalizeWordTest, ResultSurvivesCompareWords) {
  const char* normal = NormalizeWord(1, " Bank  Rate ");
  EXPECT_EQ(CompareWords(1, "x", "y") != 0, true);
  EXPECT_EQ(CompareWords(1, normal, "BANK RATE"), 0);
  EXPECT_STREQ(normal, "bank rate");
}

struct CompareCase {
  const char* first;
  const char* second;
  int expected_sign;
};

// The first differing byte decides: in "bank rate" against "bankrate", space (0x20) meets r
// (0x72), giving -1.
constexpr CompareCase kCompareCases[] = {
    {"bank", "bank", 0},
    {"Bank", " BANK ", 0},
    {"bank  rate", "bank rate", 0},
    {"bank\trate", "BANK RATE", 0},
    {"\xC1\xE0\xED\xEA", "\xE1\xE0\xED\xEA", 0},  // Банк = банк
    {"bank", "banks", -1},
    {"banks", "bank", 1},
    {"bank rate", "bankrate", -1},
    {"a", "\xE0", -1},  // unsigned comparison
    {"", "", 0},
    {"", " ", 0},
    {"", "a", -1},
};

// Reduces a result to -1, 0 or 1, since CompareWords promises only the sign.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(CompareWordsTest, EqualExactlyWhenNormalFormsAre) {
  for (const CompareCase& c : kCompareCases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.second);
    EXPECT_EQ(Sign(CompareWords(3, c.first, c.second)), c.expected_sign);
  }
}

TEST(CompareWordsTest, NullCountsAsEmpty) {
  EXPECT_EQ(CompareWords(1, nullptr, ""), 0);
  EXPECT_EQ(CompareWords(1, "", nullptr), 0);
  EXPECT_NE(CompareWords(1, nullptr, "x"), 0);
}

}  // namespace
