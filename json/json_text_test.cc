/*
 * Compares JsonQuote's output with exact literals and then reads it back with ParseJson. The table
 * pins the escapes and the replacement of ill-formed bytes, and the round trip shows that
 * well-formed text comes back byte for byte.
 */
#include "json/json_text.h"

#include <gtest/gtest.h>

#include <string>

#include "json/json_value.h"

using vxjson::JsonQuote;

namespace {

// Both texts are std::string, so a row with a zero byte keeps its full length.
struct QuoteCase {
  const char* what;
  std::string text;
  std::string quoted;
};

TEST(JsonQuoteTest, EveryTextBecomesAValidJsonString) {
  const QuoteCase cases[] = {
      {"plain", "LAW", "\"LAW\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line ends and tab", "a\nb\r\tc", "\"a\\nb\\r\\tc\""},
      {"other control characters", std::string("\x01\x1F\x7F", 3), "\"\\u0001\\u001f\\u007f\""},
      {"a zero byte", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"well-formed UTF-8", "Суд \xF0\x9F\x98\x80", "\"Суд \xF0\x9F\x98\x80\""},
      // Former bug: bytes that are not UTF-8 were copied and broke the line.
      {"a Latin-1 byte", "caf\xE9.txt", "\"caf\xEF\xBF\xBD.txt\""},
      {"a stray continuation byte", "\x80", "\"\xEF\xBF\xBD\""},
      {"a truncated sequence at the end", "a\xD0", "\"a\xEF\xBF\xBD\""},
      {"an overlong slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"an encoded surrogate", "\xED\xA0\x80",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"above U+10FFFF", "\xF4\x90\x80\x80",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const QuoteCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string quoted = JsonQuote(c.text);
    EXPECT_EQ(quoted, c.quoted);
    vxjson::JsonValue value;
    std::string error;
    ASSERT_TRUE(vxjson::ParseJson(quoted, &value, &error)) << error;
    // The parsed text is not compared with c.text, because rows with ill-formed bytes come back
    // holding U+FFFD instead.
    EXPECT_EQ(value.kind, vxjson::JsonValue::Kind::kString);
  }
}

TEST(JsonQuoteTest, WellFormedTextRoundTrips) {
  // The explicit length 6 takes in the zero byte and the four characters after it; without it the
  // string would end after "a".
  const std::string text = std::string("a\0\"\\\x1F\x7F", 6) + "Ёж \xE2\x82\xAC";
  vxjson::JsonValue value;
  std::string error;
  ASSERT_TRUE(vxjson::ParseJson(JsonQuote(text), &value, &error)) << error;
  EXPECT_EQ(value.text, text);
}

}  // namespace
