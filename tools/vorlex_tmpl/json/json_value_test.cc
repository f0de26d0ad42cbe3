/*
 * Checks the JSON reader from the outside: one good document whose tree is walked through Find,
 * items and Integer, then a table of bad texts. Each bad text must give both a false return and
 * the exact message, line number included, so a reworded message breaks these tests. The last case
 * feeds nesting beyond the limit.
 */
#include "tools/vorlex_tmpl/json/json_value.h"

#include <gtest/gtest.h>

#include <string>

using cli_json::JsonValue;
using cli_json::kMaxJsonDepth;
using cli_json::ParseJson;

namespace {

TEST(JsonValueTest, ReadsValuesWithTheirLines) {
  JsonValue root;
  std::string error;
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
  // 3.5e2 equals 350, yet Integer() refuses it: the written form decides, not the value.
  EXPECT_EQ(a.items[2].Integer(), std::nullopt);
  EXPECT_EQ(root.Find("b")->text, "x\xC3\xA9\xF0\x9F\x98\x80\r\n");
  EXPECT_EQ(root.Find("c")->line, 4);
  EXPECT_TRUE(root.Find("c")->Find("t")->boolean);
  EXPECT_EQ(root.Find("c")->Find("n")->kind, JsonValue::Kind::kNull);
  EXPECT_EQ(root.Find("missing"), nullptr);
}

TEST(JsonValueTest, RefusesBadTextNamingTheLine) {
  struct Row {
    const char* text;
    const char* error;
  };
  const Row rows[] = {
      {"", "line 1: unexpected end of the text"},
      {"{\"a\": 1,\n}", "line 2: expected a member name in quotes"},
      {"{\"a\": 1, \"a\": 2}", "line 1: a member name that appears twice"},
      {"[1 2]", "line 1: expected ',' or ']'"},
      {"\n\n\"abc", "line 3: a string is not closed"},
      {"\"a\nb\"", "line 1: a control character in a string (write it as an escape)"},
      {"\"\\x\"", "line 1: an unknown escape in a string"},
      {"\"\\ud800\"", "line 1: an unpaired surrogate escape"},
      {"\"\xC3\"", "line 1: text that is not UTF-8"},
      {"\"\xC0\xAF\"", "line 1: text that is not UTF-8"},
      {"01", "line 1: text after the end of the value"},
      {"1.", "line 1: a digit must follow the point"},
      {"tru", "line 1: unknown word"},
      {"{} x", "line 1: text after the end of the value"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    JsonValue value;
    std::string error;
    EXPECT_FALSE(ParseJson(row.text, &value, &error));
    EXPECT_EQ(error, row.error);
  }
  // Kept in step with the limit: 64 + 2 gives 66 open brackets. None is closed, so the depth must
  // be refused before the reader reaches the end of the text.
  const std::string deep(kMaxJsonDepth + 2, '[');
  JsonValue value;
  std::string error;
  EXPECT_FALSE(ParseJson(deep, &value, &error));
  EXPECT_EQ(error, "line 1: values nested too deeply");
}

}  // namespace
