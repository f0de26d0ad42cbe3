#include "engine/ending_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

ByteBuffer BlockOf(std::vector<std::string_view> forms, std::size_t stem) {
  return BuildEndingBlock(forms, stem).value();
}

// Every id of a dictionary (known, unknown and 0), well-formed blocks and
// damaged ones, against every ending of a table: the summary's test gives
// the dictionary's answer.
TEST(EndingSummaryTest, AgreesWithTheDictionarysEndingTest) {
  ByteBuffer block_data;
  std::vector<std::uint32_t> offsets;
  const auto add = [&](const ByteBuffer& block) {
    offsets.push_back(static_cast<std::uint32_t>(block_data.size()));
    block_data.insert(block_data.end(), block.begin(), block.end());
  };
  add(BlockOf({"stolu", "stolom", "stol", "stola"}, 4));  // bare stem, endings up to 2
  add(BlockOf({"cars", "carting"}, 3));                   // no bare stem, up to 4
  ByteBuffer too_long = BlockOf({"ab", "a"}, 1);
  too_long[kEndingBlockLengthOffset] = 0xFF;  // length beyond the data
  add(too_long);
  ByteBuffer too_short = BlockOf({"ab", "a"}, 1);
  too_short[kEndingBlockLengthOffset] = 10;  // length below the header
  too_short[kEndingBlockLengthOffset + 1] = 0;
  add(too_short);
  add(BlockOf({"xy", "x"}, 1));
  offsets.push_back(static_cast<std::uint32_t>(block_data.size()) + 5);  // offset outside the data
  const ByteBuffer cut = BlockOf({"ab", "a"}, 1);
  add(ByteBuffer(cut.begin(), cut.begin() + 20));  // the last block, cut short

  KeywordDictionary dictionary;
  dictionary.Assign({}, 0, offsets, block_data, 4);

  constexpr std::string_view kEndings[] = {"", "u", "om", "a", "s", "ing", "ting", "y", "b",
                                           "mo", "tings"};
  for (std::uint32_t id = 0; id <= offsets.size() + 1; ++id) {
    const auto block_id = static_cast<std::uint16_t>(id);
    const std::uint32_t summary = SummarizeEnding(dictionary, block_id);
    for (std::string_view ending : kEndings) {
      SCOPED_TRACE(testing::Message() << "id " << id << " ending '" << ending << "'");
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(ending.data());
      EXPECT_EQ(SummaryEndingTest(summary, dictionary, block_id, bytes, ending.size()),
                dictionary.EndingTest(block_id, bytes, ending.size()));
    }
  }
}

TEST(EndingSummaryTest, KindsOfIds) {
  KeywordDictionary dictionary;
  const ByteBuffer block = BlockOf({"cars", "car"}, 3);
  dictionary.Assign({}, 0, {0, 1000}, block, 1);
  using namespace ending_summary;
  EXPECT_EQ(SummarizeEnding(dictionary, 0), kEmptyOnly);
  const std::uint32_t known = SummarizeEnding(dictionary, 1);
  EXPECT_EQ(known & kKindMask, kHeader);
  EXPECT_NE(known & kBareStemBit, 0u);
  EXPECT_EQ((known >> kMaxEndingShift) & 0xFFu, 1u);
  EXPECT_EQ(known >> kOffsetShift, 0u);
  EXPECT_EQ(SummarizeEnding(dictionary, 2), kAskDictionary);  // offset outside the data
  EXPECT_EQ(SummarizeEnding(dictionary, 3), kAskDictionary);  // unknown id

  // A block beyond the offset field's reach is left to the dictionary.
  ByteBuffer far(kOffsetLimit, 0);
  far.insert(far.end(), block.begin(), block.end());
  KeywordDictionary large;
  large.Assign({}, 0, {kOffsetLimit}, far, 1);
  EXPECT_EQ(SummarizeEnding(large, 1), kAskDictionary);
  const auto* s = reinterpret_cast<const std::uint8_t*>("s");
  EXPECT_TRUE(SummaryEndingTest(kAskDictionary, large, 1, s, 1));
}

}  // namespace
