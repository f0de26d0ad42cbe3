/*
 * Checks the in-place lower-case fold against literal windows-1251 bytes, then its independence
 * from direction, its bounds and its null and zero-length results. The cut test and the byte map
 * test compare the library with itself, so they rely on the literal cases to show that the fold
 * itself is right. One test pins the ordinal constants.
 */
#include <gtest/gtest.h>

#include <string>

#include "idiomkit/idiomkit.h"

namespace {

// Texts in windows-1251 bytes.
struct PassCase {
  const char* name;
  const char* input;
  const char* expected;
};

constexpr PassCase kPassCases[] = {
    {"latin", "Hello WORLD", "hello world"},
    {"cyrillic", "\xCF\xD0\xC8\xC2\xC5\xD2 \xDF", "\xEF\xF0\xE8\xE2\xE5\xF2 \xFF"},  // ПРИВЕТ Я
    {"yo and ukrainian", "\xA8\xB2\xAA\xAF", "\xB8\xB3\xBA\xBF"},                   // ЁІЄЇ
    {"already lower", "\xE0\xE1\xE2 abc", "\xE0\xE1\xE2 abc"},
    {"not letters", "0123 .,!?-/|{}\t\x98\xB9", "0123 .,!?-/|{}\t\x98\xB9"},
};

TEST(DirectionTextPassTest, FoldsUpperCaseLettersOnly) {
  for (const PassCase& c : kPassCases) {
    SCOPED_TRACE(c.name);
    std::string text = c.input;
    EXPECT_EQ(DirectionTextPass(1, text.data(), static_cast<std::uint16_t>(text.size())), 0);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(DirectionTextPassTest, EveryDirectionAlike) {
  for (std::uint16_t direction : {0, 1, 7, 0xFFFF}) {
    SCOPED_TRACE(direction);
    std::string text = "AbC \xC0";
    DirectionTextPass(direction, text.data(), static_cast<std::uint16_t>(text.size()));
    EXPECT_EQ(text, "abc \xE0");
  }
}

// The stretch is BCD, at offset 1 with length 3, so A before it and EF after it must keep their
// case.
TEST(DirectionTextPassTest, TouchesOnlyItsStretch) {
  std::string text = "ABCDEF";
  DirectionTextPass(1, text.data() + 1, 3);
  EXPECT_EQ(text, "AbcdEF");
}

TEST(DirectionTextPassTest, AnyCutGivesTheSameBytes) {
  const std::string input = "The QUICK \xCB\xC8\xD1\xC0 jumps";
  std::string whole = input;
  DirectionTextPass(1, whole.data(), static_cast<std::uint16_t>(whole.size()));
  // Both ends are included: at cut 0 the first call, and at the full size the second, gets length
  // 0 and must change nothing.
  for (size_t cut = 0; cut <= input.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::string pieces = input;
    DirectionTextPass(1, pieces.data(), static_cast<std::uint16_t>(cut));
    DirectionTextPass(1, pieces.data() + cut, static_cast<std::uint16_t>(input.size() - cut));
    EXPECT_EQ(pieces, whole);
  }
}

TEST(DirectionTextPassTest, NullOrEmptyStretch) {
  EXPECT_EQ(DirectionTextPass(1, nullptr, 0), 0);
  EXPECT_EQ(DirectionTextPass(1, nullptr, 5), -1);
  char one = 'Q';
  EXPECT_EQ(DirectionTextPass(1, &one, 0), 0);
  EXPECT_EQ(one, 'Q');
}

TEST(IdiomkitOrdinalsTest, Numbers) {
  EXPECT_EQ(kIdiomkitOrdinalNormalizeWord, 10);
  EXPECT_EQ(kIdiomkitOrdinalDirectionTextPass, 12);
  EXPECT_EQ(kIdiomkitOrdinalCompareWords, 32);
}

TEST(DirectionTextPassTest, ByteMapIsWhatThePassDoes) {
  for (std::uint16_t direction : {0, 1, 0xFFFF}) {
    SCOPED_TRACE(direction);
    const unsigned char* map = DirectionTextPassByteMap(direction);
    ASSERT_NE(map, nullptr);
    for (unsigned b = 0; b < 256; ++b) {
      char byte = static_cast<char>(b);
      DirectionTextPass(direction, &byte, 1);
      // Plain char may be signed, so a folded 0xE0 could read as -32; the cast brings it back to
      // 224, as the map holds it.
      EXPECT_EQ(static_cast<unsigned char>(byte), map[b]) << b;
    }
  }
}

}  // namespace
