/*
 * Drives both UTF-8 conversions from tables of input, expected output and expected return value,
 * then sends code points through one after the other. The tables fix how many U+FFFD each kind of
 * ill-formed input yields. The round trip covers well-formed text only.
 */
#include "platform/codepage/utf8.h"

#include <gtest/gtest.h>

namespace {

struct DecodeRow {
  const char* name;
  std::string_view utf8;
  std::u16string_view utf16;
  bool clean;
};

// In the ill-formed rows the count of U+FFFD shows where decoding resumed: E0 80 AF gives three,
// because 80 is out of range after E0 and each byte then fails alone, while the cut F0 9F 98 gives
// one. The embedded zero needs an explicit length, as a view of a bare literal ends at the first
// zero.
const DecodeRow kDecodeRows[] = {
    {"empty", "", u"", true},
    {"ascii", "abc", u"abc", true},
    {"embedded zero", std::string_view("a\0b", 3), std::u16string_view(u"a\0b", 3), true},
    {"two bytes", "\xD1\x8F", u"я", true},
    {"three bytes", "\xE2\x82\xAC", u"€", true},
    {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600", true},
    {"largest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
    {"stray continuation", "a\x80z", u"a\uFFFDz", false},
    {"bad lead C0", "\xC0\xAF", u"\uFFFD\uFFFD", false},
    {"bad lead F5", "\xF5\x80", u"\uFFFD\uFFFD", false},
    {"truncated at end", "\xE2\x82", u"\uFFFD", false},
    {"truncated before ascii", "\xE2\x82z", u"\uFFFDz", false},
    {"overlong three", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", false},
    {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    {"four bytes cut", "\xF0\x9F\x98", u"\uFFFD", false},
};

TEST(Utf8, Decode) {
  for (const DecodeRow& row : kDecodeRows) {
    SCOPED_TRACE(row.name);
    // Starts non-empty to show that the decoder appends instead of overwriting.
    std::u16string out = u"<";
    EXPECT_EQ(AppendUtf16FromUtf8(row.utf8, &out), row.clean);
    EXPECT_EQ(out, u"<" + std::u16string(row.utf16));
  }
}

struct EncodeRow {
  const char* name;
  std::u16string_view utf16;
  std::string_view utf8;
  bool clean;
};

const EncodeRow kEncodeRows[] = {
    {"ascii", u"az", "az", true},
    {"U+07FF", u"\u07FF", "\xDF\xBF", true},
    {"U+0800", u"\u0800", "\xE0\xA0\x80", true},
    {"pair", u"\U0001F600", "\xF0\x9F\x98\x80", true},
    {"lone high", std::u16string_view(u"\xD83Dz", 2), "\xEF\xBF\xBDz", false},
    {"lone low", std::u16string_view(u"\xDE00", 1), "\xEF\xBF\xBD", false},
    {"high at end", std::u16string_view(u"a\xD83D", 2), "a\xEF\xBF\xBD", false},
};

TEST(Utf8, Encode) {
  for (const EncodeRow& row : kEncodeRows) {
    SCOPED_TRACE(row.name);
    std::string out;
    EXPECT_EQ(AppendUtf8FromUtf16(row.utf16, &out), row.clean);
    EXPECT_EQ(out, row.utf8);
  }
}

// Builds the expected UTF-16 with its own arithmetic, so the round trip does not lean on the code
// it checks.
std::u16string Utf16OfCodePoint(char32_t c) {
  if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
  c -= 0x10000;
  return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

TEST(Utf8, CodePointsRoundTrip) {
  // Steps by 1 through U+FFFF and by 61 above it, so the supplementary planes are only sampled.
  for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x10000 ? 1 : 61)) {
    // A surrogate on its own would be replaced by U+FFFD and could not come back.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::u16string wide = Utf16OfCodePoint(c);
    std::string utf8;
    std::u16string back;
    ASSERT_TRUE(AppendUtf8FromUtf16(wide, &utf8)) << static_cast<unsigned>(c);
    ASSERT_TRUE(AppendUtf16FromUtf8(utf8, &back)) << static_cast<unsigned>(c);
    ASSERT_EQ(back, wide) << static_cast<unsigned>(c);
  }
}

}  // namespace
