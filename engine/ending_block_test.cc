/*
 * Checks the exact bytes of built blocks, the limits at which building fails, and the answers
 * given for good and damaged blocks. Build and Accepts only adapt strings to the two functions
 * under test. Neither Build nor BuildEndingBlock sorts, so the forms must be listed with the
 * endings of one bucket side by side.
 */
#include "engine/ending_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/test_bytes.h"

namespace {

std::optional<ByteBuffer> Build(const std::vector<std::string>& forms, std::size_t stem) {
  std::vector<std::string_view> views(forms.begin(), forms.end());
  return BuildEndingBlock(views, stem);
}

bool Accepts(const ByteBuffer& block, std::string_view ending) {
  return EndingBlockAccepts(block, reinterpret_cast<const std::uint8_t*>(ending.data()),
                            ending.size());
}

TEST(EndingBlockTest, CarsAndCar) {
  const auto block = Build({"cars", "car"}, 3);
  ASSERT_TRUE(block);
  std::string buckets;
  for (int b = 0; b < 32; ++b) buckets += b == 19 ? " 00" : " FF";
  EXPECT_EQ(HexOf(*block), "27 00 01 01" + buckets + " 01 01 73");
  EXPECT_EQ(block->size(), 39u);
}

TEST(EndingBlockTest, StolHasThreeBucketsAndTheBareStem) {
  // Sorted as the compiler sorts: u (21), om (13), the bare stem, a (1).
  const auto block = Build({"stolu", "stolom", "stol", "stola"}, 4);
  ASSERT_TRUE(block);
  const ByteBuffer& b = *block;
  EXPECT_EQ(b[kEndingBlockMaxEndingOffset], 2);
  EXPECT_EQ(b[kEndingBlockBareStemOffset], 1);
  // The low five bits of 'u', 'm' and 'a' are 21, 13 and 1. The list for u takes 3 bytes (count,
  // length, ending), so the one for om starts at 3; its 4 bytes put the last at 7.
  EXPECT_EQ(b[kEndingBlockBucketsOffset + 21], 0);
  EXPECT_EQ(b[kEndingBlockBucketsOffset + 13], 3);
  EXPECT_EQ(b[kEndingBlockBucketsOffset + 1], 7);
  EXPECT_EQ(HexOf(b.data() + 36, b.size() - 36), "01 01 75 01 02 6F 6D 01 01 61");

  struct AcceptCase {
    std::string_view ending;
    bool accepted;
  };
  // o, y and mo end in bytes whose buckets have no list. m does reach bucket 13, but the only
  // ending there, om, has another length.
  constexpr AcceptCase kCases[] = {
      {"", true},    {"u", true},   {"om", true}, {"a", true},
      {"ami", false},  // longer than the max ending length
      {"o", false},  {"m", false},  {"y", false}, {"mo", false},
  };
  for (const AcceptCase& c : kCases) {
    SCOPED_TRACE(c.ending);
    EXPECT_EQ(Accepts(b, c.ending), c.accepted);
  }
}

TEST(EndingBlockTest, BareStemFlagDecidesTheEmptyEnding) {
  const auto without = Build({"ab", "ac"}, 1);
  const auto with = Build({"ab", "a"}, 1);
  ASSERT_TRUE(without && with);
  EXPECT_FALSE(Accepts(*without, ""));
  EXPECT_TRUE(Accepts(*with, ""));
}

std::vector<std::string> EndingsInOneBucket(int count, std::size_t length) {
  std::vector<std::string> forms;
  for (int i = 0; i < count; ++i) {
    // The leading s is the stem, so the ending has exactly length bytes. The letter repeats every
    // 26 forms and the byte after it then goes up: for length 4, form 0 has AA and 1 before the
    // final a, form 26 has AA and 2.
    std::string form = "s" + std::string(length - 2, static_cast<char>('A' + i % 26));
    form += static_cast<char>(i / 26 + 1);  // distinct
    form += 'a';
    forms.push_back(form);
  }
  return forms;
}

TEST(EndingBlockTest, Limits) {
  struct LimitCase {
    const char* name;
    std::vector<std::string> forms;
    bool builds;
  };
  // A list takes a count byte plus a length byte and the bytes of each ending, so 1 + 1 + 252 =
  // 254 puts the next list at the highest start allowed. 200 endings of 200 bytes would need 36 +
  // 1 + 200 * 201 = 40237 bytes.
  const LimitCase cases[] = {
      {"ending of 255 bytes", {"s" + std::string(255, 'x')}, true},
      {"ending of 256 bytes", {"s" + std::string(256, 'x')}, false},
      {"bucket used twice", {"xa", "xb", "xA"}, false},  // 'a' and 'A' share bucket 1
      {"255 endings in a list", EndingsInOneBucket(255, 4), true},
      {"256 endings in a list", EndingsInOneBucket(256, 4), false},
      {"list starting at 254", {"s" + std::string(252, 'b'), "sa"}, true},
      {"list starting at 255", {"s" + std::string(253, 'b'), "sa"}, false},
      {"block of more than 32768 bytes", EndingsInOneBucket(200, 200), false},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto block = Build(c.forms, 1);
    EXPECT_EQ(block.has_value(), c.builds);
    if (block) {
      EXPECT_LE(block->size(), kMaxEndingBlockSize);
      EXPECT_EQ(engine_bytes::LoadU16(block->data()), block->size());
      for (const std::string& form : c.forms) EXPECT_TRUE(Accepts(*block, form.substr(1)));
    }
  }
}

TEST(EndingBlockTest, DamagedBlocksAcceptNothing) {
  const ByteBuffer good = *Build({"cars", "car"}, 3);
  ASSERT_TRUE(Accepts(good, "s"));
  // Every cut of the block.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    SCOPED_TRACE(cut);
    const ByteBuffer cut_block(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    // Below 36 bytes the header check refuses; from 36 to 38 the stored length of 39 exceeds the
    // size.
    EXPECT_FALSE(Accepts(cut_block, "s"));
  }
  ByteBuffer short_length = good;
  engine_bytes::StoreU16(short_length.data(), 20);  // shorter than the header
  // The bare stem flag is still 1, so only the length check can refuse the empty ending.
  EXPECT_FALSE(Accepts(short_length, ""));
  ByteBuffer list_past_end = good;
  list_past_end[36] = 9;  // nine endings announced, one there
  EXPECT_FALSE(Accepts(list_past_end, "S"));  // same bucket as 's'; the walk runs out
  ByteBuffer bucket_past_end = good;
  bucket_past_end[4 + 19] = 200;
  // A list start of 200 means byte 236, past the block's 39 bytes.
  EXPECT_FALSE(Accepts(bucket_past_end, "s"));
}

}  // namespace
