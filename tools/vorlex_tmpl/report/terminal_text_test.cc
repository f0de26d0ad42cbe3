/*
 * Checks the exact text produced for terminal output: a table of inputs run through TerminalSafe,
 * and single characters passed to DescribeCharacter. The expected strings fix the escape format,
 * including upper-case hex digits.
 */
#include "tools/vorlex_tmpl/report/terminal_text.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalTextTest, ControlsAndBrokenBytesAreShownEscaped) {
  struct Case {
    std::string_view name;
    std::string_view shown;
  };
  // The explicit length 3 keeps the NUL, which would otherwise end the string. Literals such as
  // "\x9b" "31m" are split because a hex escape would also swallow the digits after it.
  const Case kCases[] = {
      {"Law", "Law"},
      {"Юриспруденция", "Юриспруденция"},
      {"a\\b", "a\\b"},
      {"\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},
      {"\x1b[2J\x1b[31mred", "\\x1B[2J\\x1B[31mred"},
      {std::string_view("A\0B", 3), "A\\x00B"},
      {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
      {"del\x7f", "del\\x7F"},
      {"\xc2\x9b" "31m", "\\x9B31m"},              // C1 CSI
      {"abc\xe2\x80\xae" "cba", "abc\\u{202E}cba"},  // right-to-left override
      {"\xff\xfe", "\\xFF\\xFE"},
      {"\xd0", "\\xD0"},                             // truncated sequence
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},           // encoded surrogate
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(TerminalSafe(c.name), c.shown);
  }
}

TEST(TerminalTextTest, DescribesCharactersForMessages) {
  EXPECT_EQ(DescribeCharacter(U'Ж'), "'Ж' (U+0416)");
  EXPECT_EQ(DescribeCharacter(U'日'), "'日' (U+65E5)");
  EXPECT_EQ(DescribeCharacter(0x1B), "U+001B");
  // Above U+FFFF the character takes four bytes and its code grows to five digits, as %04X sets
  // only a minimum width.
  EXPECT_EQ(DescribeCharacter(0x1F600), "'\xF0\x9F\x98\x80' (U+1F600)");
}

}  // namespace
