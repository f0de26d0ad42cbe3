/*
 * Checks the dictionary through its public members, filled either by CompileKeywordSource or with
 * hand-made blocks. The ending cases rely on block ids being given out in source order, 1 for the
 * first list and 2 for the second. The other tests cover the stored set index, the entry walk and
 * what Clear leaves.
 */
#include "engine/keyword_dictionary.h"

#include <gtest/gtest.h>

#include "engine/ending_block.h"
#include "engine/keyword_entry.h"
#include "engine/keyword_source_compiler.h"
#include "engine/test_bytes.h"

namespace {

bool Accepts(const KeywordDictionary& d, std::uint16_t id, std::string_view ending) {
  return d.EndingTest(id, reinterpret_cast<const std::uint8_t*>(ending.data()), ending.size());
}

TEST(KeywordDictionaryTest, SetIndexKeepsFourteenBits) {
  struct IndexCase {
    std::uint32_t position;
    std::uint16_t stored;
    bool fits;
  };
  // 16384 is 2 to the 14th, so it wraps to 0, and 16389 leaves 5; the remainder is stored even
  // when the result is false.
  constexpr IndexCase kCases[] = {
      {0, 0, true}, {5, 5, true}, {16383, 16383, true}, {16384, 0, false}, {16389, 5, false},
  };
  for (const IndexCase& c : kCases) {
    SCOPED_TRACE(c.position);
    KeywordDictionary d;
    EXPECT_EQ(d.SetSetIndex(c.position), c.fits);
    EXPECT_EQ(d.set_index(), c.stored);
  }
}

TEST(KeywordDictionaryTest, EndingTest) {
  KeywordDictionary d;
  ASSERT_TRUE(CompileKeywordSource(&d, "{car,cars}\r\n{stol,stola,stolu,stolom}"));
  ASSERT_EQ(d.block_count(), 2u);
  struct EndingCase {
    std::uint16_t id;
    std::string_view ending;
    bool accepted;
  };
  // The ending es closes with s like the stored one but is refused, so the whole ending counts,
  // not just its last byte. Id 3 with an empty ending shows that an unknown id is not treated like
  // id 0.
  constexpr EndingCase kCases[] = {
      {0, "", true},   {0, "a", false},  // id 0: the stem is a whole word
      {1, "", true},   {1, "s", true},   {1, "es", false},
      {2, "om", true}, {2, "ami", false}, {2, "", true},
      {3, "", false},  {65535, "s", false},  // unknown ids
  };
  for (const EndingCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.id << " '" << c.ending << "'");
    EXPECT_EQ(Accepts(d, c.id, c.ending), c.accepted);
  }
}

TEST(KeywordDictionaryTest, BlocksAreFoundByContent) {
  KeywordDictionary d;
  ByteBuffer block_a = HexBytes("24 00 00 01");  // 36 bytes, bare stem only
  block_a.resize(36, kNoBucketList);
  // The two blocks differ in a single byte and have the same length, so only their content can
  // tell them apart.
  ByteBuffer block_b = block_a;
  block_b[3] = 0;
  EXPECT_EQ(d.FindBlock(block_a), 0);
  EXPECT_EQ(d.AddBlock(block_a), 1);
  EXPECT_EQ(d.AddBlock(block_b), 2);
  EXPECT_EQ(d.FindBlock(block_a), 1);
  EXPECT_EQ(d.FindBlock(block_b), 2);
  EXPECT_EQ(d.block_offsets(), (std::vector<std::uint32_t>{0, 36}));
  d.ReleaseBlockDedupIndex();
  EXPECT_EQ(d.FindBlock(block_a), 0);  // the index served the compiler only
  EXPECT_TRUE(Accepts(d, 1, ""));         // the blocks stay
}

TEST(KeywordDictionaryTest, EntryWalkAndMembership) {
  KeywordDictionary d;
  ASSERT_TRUE(CompileKeywordSource(&d, "a\r\nbb c\r\nddd"));
  std::vector<std::size_t> stem_lengths;
  for (const std::uint8_t* e = d.FirstEntry(); e != nullptr; e = d.NextEntry(e)) {
    EXPECT_TRUE(d.ContainsEntry(e));
    stem_lengths.push_back(EntryStemLength(e));
  }
  // c gets no record of its own: the second line yields one entry, with the stem bb.
  EXPECT_EQ(stem_lengths, (std::vector<std::size_t>{1, 2, 3}));
  KeywordDictionary other;
  ASSERT_TRUE(CompileKeywordSource(&other, "a"));
  EXPECT_FALSE(d.ContainsEntry(other.FirstEntry()));
  // One past the last byte already counts as outside.
  EXPECT_FALSE(d.ContainsEntry(d.entries().data() + d.entries().size()));

  KeywordDictionary empty;
  EXPECT_EQ(empty.FirstEntry(), nullptr);
  EXPECT_FALSE(empty.ContainsEntry(d.FirstEntry()));
}

TEST(KeywordDictionaryTest, ClearKeepsTheSetIndex) {
  KeywordDictionary d;
  d.SetSetIndex(7);
  // This source gives both a block and entries, so the checks below have something to see cleared.
  ASSERT_TRUE(CompileKeywordSource(&d, "{car,cars} dealer"));
  d.Clear();
  EXPECT_EQ(d.entry_count(), 0);
  EXPECT_TRUE(d.entries().empty());
  EXPECT_EQ(d.block_count(), 0u);
  EXPECT_TRUE(d.block_data().empty());
  EXPECT_EQ(d.max_ending_length(), 0);
  EXPECT_EQ(d.set_index(), 7);
}

}  // namespace
