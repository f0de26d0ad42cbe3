#include "engine/normalize_text.h"

#include <gtest/gtest.h>

#include "idiomkit/idiomkit.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

struct NormalizeCase {
  const char* name;
  std::string_view input;
  std::string_view expected;
};

// Separator steps in text mode (breaks to spaces, the full punctuation set).
constexpr NormalizeCase kTextModeCases[] = {
    {"punctuation", "Hello, world!", "Hello , world ! "},
    {"spaces and breaks", "  a  b \r\n c", "a b c"},
    {"hyphen", "a-b", "a - b"},
    {"parentheses", "(a)", "( a ) "},
    {"line break", "a\r\nb", "a b"},
    {"only blanks", " \r\n \n\r  ", ""},
    {"two marks", "a..", "a . . "},
    {"braces and comma", "{a,b}", "{ a , b } "},
    {"all marks", "a.b,c!d?e;f:g\"h'i(j)k{l}m[n]o-p/q",
     "a . b , c ! d ? e ; f : g \" h ' i ( j ) k { l } m [ n ] o - p / q"},
    {"ordinary bytes", "a\tb|c \xC0\xFF-\x98", "a\tb|c \xC0\xFF - \x98"},
    {"empty", "", ""},
    {"ends at zero", std::string_view("ab\0cd", 5), "ab"},
};

// Separator steps in keyword-source mode (line breaks kept; braces and comma
// are syntax).
constexpr NormalizeCase kKeywordSourceCases[] = {
    {"spaces around a break", "word  |3 \r\n  next", "word |3\r\nnext"},
    {"hyphen in a list", "{a-b,c}|2\r\n", "{a- b,c}|2\r\n"},
    {"spaced hyphen in a list", "{e - mail,e - mails}", "{e - mail,e - mails}"},
    {"hyphen in a plain line", "a b-c", "a b - c"},
    {"comma", "a,b", "a,b"},
    {"plain hyphenated word", "e-mail", "e - mail"},
    {"hyphen after a comma", "{x,-y}", "{x,- y}"},
    {"punctuation before a break", "a.\r\nb", "a .\r\nb"},
    {"blank lines", "a\r\n\r\n  \r\nb", "a\r\n\r\n\r\nb"},
    {"braces stay", "{car,cars} dealer|3", "{car,cars} dealer|3"},
    {"trailing space at the end", "a ", "a "},
};

TEST(NormalizeSeparatorsTest, TextMode) {
  for (const NormalizeCase& c : kTextModeCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NormalizeSeparators(c.input, kTextMode), c.expected);
  }
}

TEST(NormalizeSeparatorsTest, KeywordSourceMode) {
  for (const NormalizeCase& c : kKeywordSourceCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NormalizeSeparators(c.input, kKeywordSourceForm), c.expected);
  }
}

TEST(NormalizeSeparatorsTest, OutputIsAtMostTwiceTheInput) {
  const std::string worst(1000, '.');
  EXPECT_EQ(NormalizeSeparators(worst, kTextMode).size(), 2000u);
  const std::string alternating = "a.a.a.a.";
  EXPECT_LE(NormalizeSeparators(alternating, kTextMode).size(), 2 * alternating.size());
}

TEST(NormalizeSeparatorsTest, FlagsAreIndependent) {
  // Keyword-source mode with breaks to spaces: one line, braces as syntax.
  EXPECT_EQ(NormalizeSeparators("{a,b}\r\nc", kKeywordSourceMode | kBreaksToSpaces), "{a,b} c");
  // Text mode without breaks to spaces keeps the break and drops the spaces
  // around it.
  EXPECT_EQ(NormalizeSeparators("a, \r\n b", 0), "a ,\r\nb");
}

std::vector<std::pair<std::uint16_t, std::size_t>> g_pass_calls;
const char* g_pass_base = nullptr;

int RecordingPass(std::uint16_t direction, char* text, std::uint16_t length) {
  g_pass_calls.push_back({direction, static_cast<std::size_t>(text - g_pass_base)});
  g_pass_calls.push_back({0, length});
  return 0;
}

TEST(RunDirectionTextPassTest, CutsStretchesOf32000Bytes) {
  struct StretchCase {
    std::size_t length;
    std::vector<std::size_t> stretches;
  };
  const StretchCase cases[] = {
      {0, {}},
      {1, {1}},
      {32000, {32000}},
      {32001, {32000, 1}},
      {64000, {32000, 32000}},
      {70000, {32000, 32000, 6000}},
  };
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.length);
    std::string text(c.length, 'x');
    g_pass_calls.clear();
    g_pass_base = text.data();
    RunDirectionTextPass(text.data(), text.size(), 0x12345, &RecordingPass);
    ASSERT_EQ(g_pass_calls.size(), 2 * c.stretches.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i < c.stretches.size(); ++i) {
      EXPECT_EQ(g_pass_calls[2 * i].first, 0x2345);  // the low 16 bits of DirID
      EXPECT_EQ(g_pass_calls[2 * i].second, start);
      EXPECT_EQ(g_pass_calls[2 * i + 1].second, c.stretches[i]);
      start += c.stretches[i];
    }
  }
}

TEST(NormalizeTextTest, EndsWithTheDirectionPass) {
  EXPECT_EQ(NormalizeText("The BANK, Account!", 1, kTextMode), "the bank , account ! ");
  EXPECT_EQ(NormalizeText("{Car,CARS}|2\r\n", 1, kKeywordSourceForm), "{car,cars}|2\r\n");
  // Cyrillic in windows-1251: "Банк-Счёт" -> "банк - счёт"
  EXPECT_EQ(NormalizeText("\xC1\xE0\xED\xEA-\xD1\xF7\xB8\xF2", 7, kTextMode),
            "\xE1\xE0\xED\xEA - \xF1\xF7\xB8\xF2");
  EXPECT_EQ(NormalizeText("", 1, kTextMode), "");
}

TEST(NormalizeTextTest, LongTextKeepsItsLength) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "Ab, ";
  const std::string separated = NormalizeSeparators(text, kTextMode);
  const std::string normal = NormalizeText(text, 1, kTextMode);
  ASSERT_GT(normal.size(), 2 * kDirectionPassStretch);
  EXPECT_EQ(normal.size(), separated.size());
  EXPECT_EQ(normal.find('A'), std::string::npos);  // every stretch was folded
}

// Pieces that end in the state they start in, so that a text of many pieces
// normalises to as many copies of the piece's result: long texts reach the
// block copy of ordinary runs, the growth of the output and stretches of
// the direction pass that are folded before the text ends.
TEST(NormalizeTextTest, LongTextsAreTheirPiecesRepeated) {
  struct PieceCase {
    const char* name;
    unsigned options;
    std::string_view piece;
    std::string_view expected;
  };
  constexpr PieceCase kPieces[] = {
      {"words and marks", kTextMode, "Hello, World!", "Hello , World ! "},
      {"digits in long runs", kTextMode, "0123456789abcdefXYZ0123456789 ",
       "0123456789abcdefXYZ0123456789 "},
      {"marks only: the longest output", kTextMode, "....", ". . . . "},
      {"ordinary bytes that look special", kTextMode, "#$%&*+<=>@\\^_`|~\x7f\xff\t ",
       "#$%&*+<=>@\\^_`|~\x7f\xff\t "},
      {"brackets and braces", kTextMode, "[a]{b}", "[ a ] { b } "},
      {"line breaks", kTextMode, "Ab\r\n  cD ", "Ab cD "},
      {"list with a hyphen", kKeywordSourceForm, "{a-b,c}|2\r\n", "{a- b,c}|2\r\n"},
      {"spaces around breaks", kKeywordSourceForm, "Word  |3 \r\n  next\r\n",
       "Word |3\r\nnext\r\n"},
  };
  for (const PieceCase& c : kPieces) {
    SCOPED_TRACE(c.name);
    std::string text, expected;
    // Long enough for the output to grow several times on the way.
    while (text.size() < 20 * kDirectionPassStretch + 17) {
      text += c.piece;
      expected += c.expected;
    }
    EXPECT_EQ(NormalizeSeparators(text, c.options), expected);
    // The pass folds each byte alone, so one cut is as good as another.
    for (std::size_t start = 0; start < expected.size(); start += 1000) {
      DirectionTextPass(1, expected.data() + start,
                        static_cast<std::uint16_t>(std::min<std::size_t>(1000, expected.size() - start)));
    }
    EXPECT_EQ(NormalizeText(text, 1, c.options), expected);
  }
}

TEST(NormalizeSeparatorsTest, ZeroByteInsideALongRunEndsTheText) {
  const std::string text = std::string(100, 'a') + std::string(1, '\0') + "b c";
  EXPECT_EQ(NormalizeSeparators(text, kTextMode), std::string(100, 'a'));
}

// Every byte value in a piece short enough for the byte-by-byte steps,
// and the same piece repeated, which the 16-byte steps meet at every
// position of a block: each copy of the piece ends after a plain space, the
// state it starts in, so the long text gives the short one's result
// repeated.
TEST(NormalizeTextTest, EveryByteGivesTheSameResultInLongTexts) {
  for (unsigned options : {kTextMode, kKeywordSourceForm}) {
    for (unsigned b = 1; b < 256; ++b) {
      SCOPED_TRACE(testing::Message() << "options " << options << " byte " << b);
      const std::string piece = std::string("Ab") + static_cast<char>(b) + "\xC0" "d ";
      const std::string short_result = NormalizeSeparators(piece, options);
      const std::string short_normal = NormalizeText(piece, 1, options);
      std::string text, expected, expected_normal;
      for (int i = 0; i < 40; ++i) {
        text += piece;
        expected += short_result;
        expected_normal += short_normal;
      }
      ASSERT_EQ(NormalizeSeparators(text, options), expected);
      ASSERT_EQ(NormalizeText(text, 1, options), expected_normal);
    }
  }
}

// Folding while writing gives the bytes of the pass run over the separated
// text, for every byte value and runs of spaces and marks between them.
TEST(NormalizeTextTest, FoldsAsThePassDoes) {
  std::string text;
  for (unsigned round = 0; round < 3; ++round) {
    for (unsigned b = 1; b < 256; ++b) {
      text += static_cast<char>(b);
      if (b % (round + 3) == 0) text += round == 1 ? "  " : " ";
      if (b % 7 == round) text += ".,";
    }
  }
  for (unsigned options : {kTextMode, kKeywordSourceForm}) {
    SCOPED_TRACE(options);
    std::string expected = NormalizeSeparators(text, options);
    RunDirectionTextPass(expected.data(), expected.size(), 1, &DirectionTextPass);
    EXPECT_EQ(NormalizeText(text, 1, options), expected);
  }
}

}  // namespace
