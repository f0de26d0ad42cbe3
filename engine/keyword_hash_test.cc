#include "engine/keyword_hash.h"

#include <gtest/gtest.h>

#include <climits>
#include <string_view>

namespace {

struct HashCase {
  std::string_view bytes;
  std::int32_t hash;
};

constexpr HashCase kHashCases[] = {
    {"", 0},
    {"abc", 108966},
    {"\xE0", 32},           // bytes of 128 and above count as negative
    {"\xE0\xE1", 1087},
    {"car", 111126},
    {"data", 3703258},
    {"a", 97},
};

TEST(KeywordHashTest, KnownValues) {
  for (const HashCase& c : kHashCases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(KeywordHash(c.bytes.data(), c.bytes.size()), c.hash);
  }
}

TEST(KeywordHashTest, WrapsAndTakesTheAbsoluteValue) {
  // A long word wraps around in 32 bits and still gives a value >= 0.
  const std::string_view long_word = "internationalisation-and-localisation";
  EXPECT_GE(KeywordHash(long_word.data(), long_word.size()), 0);
  EXPECT_EQ(KeywordHashFinish(0xFFFFFFFFu), 1);
  EXPECT_EQ(KeywordHashFinish(0x80000000u), INT32_MIN);  // stays as it is
  EXPECT_EQ(KeywordHashFinish(0x7FFFFFFFu), INT32_MAX);
}

TEST(KeywordHashTest, StepsAgreeWithTheWhole) {
  const std::string_view word = "\xF1\xF2\xEE\xEB\xE0";
  std::uint32_t h = 0;
  for (char c : word) h = KeywordHashStep(h, static_cast<std::uint8_t>(c));
  EXPECT_EQ(KeywordHashFinish(h), KeywordHash(word.data(), word.size()));
}

}  // namespace
