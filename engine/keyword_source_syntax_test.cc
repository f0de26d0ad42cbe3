/*
 * Checks how keyword source text is cut into lines, group numbers, heads, tails and forms. Each
 * test but one walks a table of inputs, with SCOPED_TRACE labelling the row so that a failure can
 * be traced to it. The inputs are written as they stand after normalisation, since nothing here
 * calls NormalizeText. The parsing functions are called separately, so a head or tail found in one
 * test is not passed on to the next.
 */
#include "engine/keyword_source_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::pair<std::string, int>>;

// Drains the reader until Next returns false. One KeywordSourceLine serves the whole loop, so Next
// has to set the group even on a line without a bar: in the first case below, "bank rate" must
// give 1 although "bank account" before it left 2.
Lines ReadAll(std::string_view text) {
  Lines lines;
  KeywordSourceLineReader reader(text);
  KeywordSourceLine line;
  while (reader.Next(&line)) lines.emplace_back(std::string(line.phrase), line.group);
  return lines;
}

TEST(KeywordSourceLineReaderTest, Lines) {
  struct LineCase {
    const char* name;
    std::string_view text;
    Lines lines;
  };
  const LineCase cases[] = {
      {"group numbers", "{car,cars}|1\r\n{car,cars} dealer|3\r\nbank account|2\r\nbank rate",
       {{"{car,cars}", 1}, {"{car,cars} dealer", 3}, {"bank account", 2}, {"bank rate", 1}}},
      {"bars at the start", "||x|2", {{"x", 2}}},
      {"nothing after the bar", "x|\r\ny", {{"x", 1}, {"y", 1}}},
      {"spaces before the bar", "x y |5", {{"x y", 5}}},
      {"empty lines and lone bars", "\r\n\r\n|\n|||\r\na\n\n", {{"a", 1}}},
      {"no line break at the end", "a\r\nb|4", {{"a", 1}, {"b", 4}}},
      {"an empty phrase", " |3\r\nz", {{"z", 1}}},
      {"second bar is text", "x|2|3", {{"x", 2}}},
      {"empty", "", {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.text), c.lines);
  }
}

TEST(ParseGroupNumberTest, Numbers) {
  struct NumberCase {
    std::string_view text;
    int group;
  };
  // Values past the signed 16-bit range wrap: 40000 - 65536 = -25536, and 70000 - 65536 = 4464.
  constexpr NumberCase kCases[] = {
      {"", 1},          {"2", 2},        {"  7", 7},           {"abc", 0},
      {" ", 0},         {"12x", 12},     {"-3", -3},           {"+5", 5},
      {"- 3", 0},       {"70000", 4464},  // low 16 bits
      {"40000", -25536}, {"2000", 2000}, {"99999999999999999999", static_cast<std::int16_t>(0x0000)},
  };
  for (const NumberCase& c : kCases) {
    SCOPED_TRACE(c.text);
    if (c.text == "99999999999999999999") {
      // However many digits: the number modulo 2^16.
      std::uint32_t v = 0;
      // Unsigned overflow wraps modulo 2^32, a multiple of 2^16, so the low 16 bits stay exact.
      // Twenty nines leave 65535, which is -1 as a signed 16-bit number.
      for (char d : c.text) v = v * 10 + static_cast<std::uint32_t>(d - '0');
      EXPECT_EQ(ParseGroupNumber(c.text), static_cast<std::int16_t>(v & 0xFFFF));
    } else {
      EXPECT_EQ(ParseGroupNumber(c.text), c.group);
    }
  }
}

TEST(KeywordSourceSyntaxTest, Heads) {
  struct HeadCase {
    std::string_view phrase;
    std::string_view head;
  };
  constexpr HeadCase kCases[] = {
      {"bank account", "bank"},
      {"bank", "bank"},
      {"{car,cars} dealer", "{car,cars}"},
      {"{a b,a c} x", "{a b,a c}"},
      {"{ a} b", "{"},          // a space after the brace: up to the first space
      {"{a }x} y", "{a }x}"},   // the first closing brace without a space before it
      {"{abc def", "{abc"},     // no closing brace
      {"{}", "{}"},
      {"{", "{"},
  };
  for (const HeadCase& c : kCases) {
    SCOPED_TRACE(c.phrase);
    // HeadLength gives a byte count from the start of the phrase. In "{a }x} y" the brace at index
    // 3 follows a space and is passed over; the one at index 5 closes the head, so the length is
    // 6.
    EXPECT_EQ(c.phrase.substr(0, HeadLength(c.phrase)), c.head);
  }
}

TEST(KeywordSourceSyntaxTest, GroupsAndTails) {
  EXPECT_TRUE(ContinuesHead("bank rate", "bank"));
  EXPECT_TRUE(ContinuesHead("bank", "bank"));
  // Sharing the first four bytes is not enough: the next byte is 'i', not a space.
  EXPECT_FALSE(ContinuesHead("banking", "bank"));
  EXPECT_FALSE(ContinuesHead("ban", "bank"));
  EXPECT_TRUE(ContinuesHead("{car,cars} dealer", "{car,cars}"));
  // The tail starts at index 5, past the space at index 4.
  EXPECT_EQ(TailOf("bank rate", 4), "rate");
  EXPECT_EQ(TailOf("bank", 4), "");
  EXPECT_EQ(TailOf("bank x", 4), "x");
  EXPECT_EQ(TailOf("{a}b c", 3), " c");  // the byte after the head is skipped, whatever it is
}

TEST(KeywordSourceSyntaxTest, Forms) {
  struct FormCase {
    const char* name;
    std::string_view text;
    std::vector<std::pair<std::string, char>> forms;  // text, byte before
  };
  // In "{a}b}" the inner brace ends and drops "a", and also becomes the byte before "b". A single
  // form has no byte before it, hence 0.
  const FormCase cases[] = {
      {"list", "{car,cars}", {{"car", '{'}, {"cars", ','}}},
      {"space after a comma drops the form before", "{car, cars}", {{" cars", ','}}},
      {"space before a comma drops the form", "{car ,cars}", {{"cars", ','}}},
      {"inner closing brace drops its form", "{a}b}", {{"b", '}'}}},
      {"empty list", "{}", {}},
      {"spaces inside forms", "{a ,b }", {{"b ", ','}}},
      {"every form dropped", "{a ,}", {}},
      {"empty forms", "{,a,,b,}", {{"", '{'}, {"a", ','}, {"", ','}, {"b", ','}}},
      {"spaced hyphen", "{e - mail,e - mails}", {{"e - mail", '{'}, {"e - mails", ','}}},
      {"single form", "word", {{"word", 0}}},
      {"single form with spaces", "big red car", {{"big red car", 0}}},
      {"lone brace", "{", {{"{", 0}}},
      {"not closed", "{a,b", {{"{a,b", 0}}},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    // ReadForms appends, so each case needs its own empty vector; a shared one would carry over
    // earlier forms.
    std::vector<SourceForm> forms;
    ReadForms(c.text, &forms);
    std::vector<std::pair<std::string, char>> got;
    for (const SourceForm& f : forms) got.emplace_back(std::string(f.text), static_cast<char>(f.byte_before));
    EXPECT_EQ(got, c.forms);
  }
}

}  // namespace
