/*
 * Runs CompressForms on brace lists and compares the stems, ids and block bytes with hand-worked
 * values. The lists go through ReadForms first, and the results are copied into strings paired
 * with their ids. Each test starts with its own dictionary, whose ids count up from 1, so the
 * order of the Compress calls on one dictionary decides which ids are expected.
 */
#include "engine/form_compression.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ending_block.h"
#include "engine/test_bytes.h"

namespace {

using Compressed = std::vector<std::pair<std::string, int>>;

Compressed Compress(std::string_view variant_list, KeywordDictionary* dictionary) {
  std::vector<SourceForm> forms;
  ReadForms(variant_list, &forms);
  std::vector<CompressedForm> out;
  EXPECT_TRUE(CompressForms(forms, dictionary, &out));
  Compressed result;
  for (const CompressedForm& f : out) result.emplace_back(std::string(f.text), f.block_id);
  return result;
}

// BlockBytes runs on to the end of all block data, so the length in the block's first two bytes
// cuts it off. The id must name a stored block.
std::string BlockHex(const KeywordDictionary& d, std::uint16_t id) {
  const auto bytes = d.BlockBytes(id);
  return HexOf(bytes.data(), engine_bytes::LoadU16(bytes.data()));
}

TEST(FormCompressionTest, Examples) {
  struct Example {
    const char* name;
    std::string_view forms;
    Compressed compressed;
    std::int32_t max_ending_length;
  };
  const Example examples[] = {
      {"single form", "bank", {{"bank", 0}}, 0},
      {"single form of a list", "{bank}", {{"bank", 0}}, 0},
      {"car and cars", "{car,cars}", {{"car", 1}}, 1},
      {"repeats", "{cars,car,car,cars}", {{"car", 1}}, 1},
      {"no common stem", "{a,b}", {{"", 1}}, 1},
      {"stol", "{stol,stola,stolu,stolom}", {{"stol", 1}}, 2},
      {"empty form", "{,s}", {{"", 1}}, 1},
  };
  for (const Example& e : examples) {
    SCOPED_TRACE(e.name);
    KeywordDictionary d;
    EXPECT_EQ(Compress(e.forms, &d), e.compressed);
    EXPECT_EQ(d.max_ending_length(), e.max_ending_length);
  }
}

TEST(FormCompressionTest, BlocksInSortedOrder) {
  KeywordDictionary d;
  Compress("{car,cars}", &d);
  std::string buckets;
  for (int b = 0; b < 32; ++b) buckets += b == 19 ? " 00" : " FF";
  // 0x27 is 39: 4 leading bytes, 32 buckets and a list of 3. The low five bits of s (0x73) give
  // bucket 19; its list starts at offset 0 after the buckets, and FF marks a bucket without a
  // list.
  EXPECT_EQ(BlockHex(d, 1), "27 00 01 01" + buckets + " 01 01 73");

  KeywordDictionary ab;
  Compress("{a,b}", &ab);  // b (bucket 2) before a (bucket 1)
  const auto block = ab.BlockBytes(1);
  EXPECT_EQ(block[kEndingBlockBucketsOffset + 2], 0);
  // The b list takes three bytes, so the a list starts at 3.
  EXPECT_EQ(block[kEndingBlockBucketsOffset + 1], 3);
  EXPECT_EQ(block[kEndingBlockBareStemOffset], 0);

  KeywordDictionary stol;
  Compress("{stol,stola,stolu,stolom}", &stol);
  const auto s = stol.BlockBytes(1);
  EXPECT_EQ(s[kEndingBlockBareStemOffset], 1);
  // The last bytes u, m and a fall into buckets 21, 13 and 1, hence this order from byte 36 on.
  EXPECT_EQ(HexOf(s.data() + 36, 10), "01 01 75 01 02 6F 6D 01 01 61");  // u, om, a
}

TEST(FormCompressionTest, IdenticalBlocksAreShared) {
  KeywordDictionary d;
  EXPECT_EQ(Compress("{car,cars}", &d), (Compressed{{"car", 1}}));
  EXPECT_EQ(Compress("{bank,banks}", &d), (Compressed{{"bank", 1}}));  // the same endings
  EXPECT_EQ(Compress("{bank,banka}", &d), (Compressed{{"bank", 2}}));
  EXPECT_EQ(Compress("{dog,dogs}", &d), (Compressed{{"dog", 1}}));
  EXPECT_EQ(d.block_count(), 2u);
}

TEST(FormCompressionTest, SplitsOffFormsNoBlockServes) {
  KeywordDictionary d;
  const std::string long_form = "x" + std::string(256, 'a');  // an ending of 256 bytes
  // x sorts first (24 against 1 for a), but the long form is split off and written out before it.
  EXPECT_EQ(Compress("{x," + long_form + "}", &d), (Compressed{{long_form, 0}, {"x", 0}}));
  EXPECT_EQ(d.block_count(), 0u);
  EXPECT_EQ(d.max_ending_length(), 0);

  // The breaking form differs from the first at the stem's end; the others
  // keep their block.
  const std::string list = "{ab," + std::string("a") + std::string(256, 'c') + ",ad}";
  const Compressed split = Compress(list, &d);
  ASSERT_EQ(split.size(), 2u);
  EXPECT_EQ(split[0].first, "a" + std::string(256, 'c'));
  EXPECT_EQ(split[0].second, 0);
  EXPECT_EQ(split[1], (std::pair<std::string, int>{"a", 1}));
}

TEST(FormCompressionTest, FullDictionaryStoresFormsWhole) {
  KeywordDictionary d;
  ByteBuffer block = HexBytes("24 00 00 00");  // an empty block, 36 bytes
  block.resize(36, kNoBucketList);
  // AddBlock does not look for duplicates, so the same block can take up all 65535 ids.
  for (std::uint32_t i = 0; i < kMaxEndingBlocks; ++i) ASSERT_NE(d.AddBlock(block), 0);
  EXPECT_EQ(d.AddBlock(block), 0);
  // cars sorts first; the stem is a whole form, so the longest after the
  // first (car) is split off.
  EXPECT_EQ(Compress("{car,cars}", &d), (Compressed{{"car", 0}, {"cars", 0}}));
}

TEST(FormCompressionTest, EmptyListFails) {
  KeywordDictionary d;
  std::vector<CompressedForm> out;
  EXPECT_FALSE(CompressForms({}, &d, &out));
}

}  // namespace
