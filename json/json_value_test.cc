/*
 * Exercises ParseJson and the tree it fills: member order, line numbers, decoded strings, integer
 * conversion and error messages. The accepted inputs are checked through Find, Integer and the
 * line fields. The refused ones are compared with the whole error text, so a change in the wording
 * of nlohmann's messages shows up here as well as a change in the parser wrapper.
 */
#include "json/json_value.h"

#include <gtest/gtest.h>

#include <string>

using vxjson::JsonValue;
using vxjson::kMaxJsonDepth;
using vxjson::ParseJson;

namespace {

TEST(JsonValueTest, ReadsValuesWithTheirLines) {
  JsonValue root;
  std::string error;
  // ASSERT stops the test on a failed parse, since the lines below dereference what Find returns.
  ASSERT_TRUE(
      ParseJson("{\n \"a\": [1, -20, 3.5e2],\n \"b\": \"x\\u00e9\\ud83d\\ude00\\r\\n\",\n"
                " \"c\": {\"t\": true, \"f\": false, \"n\": null}\n}",
                &root, &error))
      << error;
  ASSERT_EQ(root.kind, JsonValue::Kind::kObject);
  ASSERT_EQ(root.members.size(), 3u);
  EXPECT_EQ(root.members[0].key, "a");  // file order
  const JsonValue& a = *root.Find("a");
  EXPECT_EQ(a.line, 2);
  ASSERT_EQ(a.items.size(), 3u);
  EXPECT_EQ(a.items[1].Integer(), -20);
  // 3.5e2 equals 350, yet Integer reads the written form and stops at the point, so it gives
  // nullopt.
  EXPECT_EQ(a.items[2].Integer(), std::nullopt);
  EXPECT_EQ(root.Find("b")->text, "x\xC3\xA9\xF0\x9F\x98\x80\r\n");
  // Three raw line ends come before "c". The \r\n inside "b" is written as escapes and adds no
  // line.
  EXPECT_EQ(root.Find("c")->line, 4);
  EXPECT_TRUE(root.Find("c")->Find("t")->boolean);
  EXPECT_EQ(root.Find("c")->Find("n")->kind, JsonValue::Kind::kNull);
  EXPECT_EQ(root.Find("missing"), nullptr);
}

TEST(JsonValueTest, LinesOfValuesAfterNumbersAndAByteOrderMark) {
  struct Row {
    const char* text;
    int first_line, last_line;
  };
  const Row rows[] = {
      {"[1,\n2]", 1, 2},
      {"[1\n,\n2]", 1, 3},  // the parser reads past a number before it reports it
      {"[\"a\"\n,\n\n{}]", 1, 4},
      {"\xEF\xBB\xBF[\n\n true]", 3, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    JsonValue root;
    std::string error;
    ASSERT_TRUE(ParseJson(row.text, &root, &error)) << error;
    // front() and back() are undefined on an empty vector, so the test must stop here if no item
    // was read.
    ASSERT_FALSE(root.items.empty());
    EXPECT_EQ(root.items.front().line, row.first_line);
    EXPECT_EQ(root.items.back().line, row.last_line);
  }
}

// Integer accepts only text that from_chars consumes to its end and that fits in 64 signed bits.
// 9223372036854775808 is one above the maximum and fails on range, as does the 30-digit number;
// 1e2 and 1.0 fail because reading stops at the "e" and at the point, although both are whole
// numbers.
TEST(JsonValueTest, NumbersKeepTheirWrittenFormForIntegerChecks) {
  JsonValue root;
  std::string error;
  ASSERT_TRUE(ParseJson("[9223372036854775807, 9223372036854775808, -9223372036854775808, 1e2, "
                        "1.0, 123456789012345678901234567890]",
                        &root, &error))
      << error;
  ASSERT_EQ(root.items.size(), 6u);
  EXPECT_EQ(root.items[0].Integer(), INT64_MAX);
  EXPECT_EQ(root.items[1].Integer(), std::nullopt);
  EXPECT_EQ(root.items[2].Integer(), INT64_MIN);
  EXPECT_EQ(root.items[3].Integer(), std::nullopt);
  EXPECT_EQ(root.items[4].Integer(), std::nullopt);
  EXPECT_EQ(root.items[5].Integer(), std::nullopt);
}

TEST(JsonValueTest, RefusesBadTextNamingTheLine) {
  struct Row {
    const char* text;
    const char* error;
  };
  // Each expected text is "line N: " followed by nlohmann's message without its own position
  // prefix. Where the message echoes the last token, as for "{} x", the echo is cut out and the ";
  // expected ..." part after it is kept. The duplicate-name errors come from TreeBuilder's key
  // handler instead, on the line of the second name.
  const Row rows[] = {
      {"", "line 1: syntax error while parsing value - unexpected end of input; expected '[', "
           "'{', or a literal"},
      {"{\"a\": 1,\n}", "line 2: syntax error while parsing object key - unexpected '}'; "
                      "expected string literal"},
      {"{\"a\": 1, \"a\": 2}", "line 1: a member name that appears twice"},
      {"{\"a\": 1,\n\n \"a\": 2}", "line 3: a member name that appears twice"},
      {"[1 2]", "line 1: syntax error while parsing array - unexpected number literal; "
                "expected ']'"},
      {"\n\n\"abc", "line 3: syntax error while parsing value - invalid string: missing closing "
                   "quote"},
      {"\"a\nb\"", "line 1: syntax error while parsing value - invalid string: control character "
                  "U+000A (LF) must be escaped to \\u000A or \\n"},
      {"\"\\x\"", "line 1: syntax error while parsing value - invalid string: forbidden character "
                "after backslash"},
      {"\"\\ud800\"", "line 1: syntax error while parsing value - invalid string: surrogate "
                    "U+D800..U+DBFF must be followed by U+DC00..U+DFFF"},
      // The echo of what was read last is left out: it may hold any bytes.
      {"\"\xC3\"", "line 1: syntax error while parsing value - invalid string: ill-formed UTF-8 "
                "byte"},
      {"\"\xC0\xAF\"", "line 1: syntax error while parsing value - invalid string: ill-formed "
                    "UTF-8 byte"},
      {"01", "line 1: syntax error while parsing value - unexpected number literal; expected end "
             "of input"},
      {"1.", "line 1: syntax error while parsing value - invalid number; expected digit after '.'"},
      {"tru", "line 1: syntax error while parsing value - invalid literal"},
      {"{} x", "line 1: syntax error while parsing value - invalid literal; expected end of input"},
      {"[1,\n2,\n3 x]", "line 3: syntax error while parsing array - invalid literal; expected ']'"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF{}", "line 1: syntax error while parsing value - invalid literal"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    JsonValue value;
    std::string error;
    EXPECT_FALSE(ParseJson(row.text, &value, &error));
    EXPECT_EQ(error, row.error);
  }
  // Open refuses once more than kMaxJsonDepth values are already open, so with a limit of 64 the
  // 66th bracket is the first one refused. One bracket fewer would fail with an end-of-input
  // message instead.
  const std::string deep(kMaxJsonDepth + 2, '[');
  JsonValue value;
  std::string error;
  EXPECT_FALSE(ParseJson(deep, &value, &error));
  EXPECT_EQ(error, "line 1: values nested too deeply");
}

}  // namespace
