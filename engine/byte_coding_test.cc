/*
 * Checks the byte order of the fixed-width numbers, the exact bytes of packed counts, and that
 * decoders return null when input is cut short. The table of packed counts serves both the round
 * trip and the truncation test.
 */
#include "engine/byte_coding.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/test_bytes.h"

namespace {

using namespace engine_bytes;

TEST(ByteCodingTest, LittleEndianOnTheWire) {
  ByteBuffer out;
  AppendU16(&out, 0x1234);
  AppendU32(&out, 0x13473849);
  EXPECT_EQ(HexOf(out), "34 12 49 38 47 13");
  EXPECT_EQ(LoadU16(out.data()), 0x1234);
  EXPECT_EQ(LoadU32(out.data() + 2), 0x13473849u);
  // The low byte comes first, so FE FF is 0xFFFE, which is -2 as a signed 16-bit number.
  EXPECT_EQ(LoadI16(HexBytes("FE FF").data()), -2);
  EXPECT_EQ(LoadI32(HexBytes("00 00 00 80").data()), INT32_MIN);
}

struct PackedCase {
  std::uint32_t count;
  const char* bytes;
};

// 254 and 255 lie on either side of the switch from one byte to five: the byte FF is the escape,
// so 255 itself needs the long form.
constexpr PackedCase kPackedCases[] = {
    {0, "00"},
    {1, "01"},
    {254, "FE"},
    {255, "FF FF 00 00 00"},
    {256, "FF 00 01 00 00"},
    {0xFFFFFFFF, "FF FF FF FF FF"},
};

TEST(ByteCodingTest, PackedCountRoundTrip) {
  for (const PackedCase& c : kPackedCases) {
    SCOPED_TRACE(c.count);
    ByteBuffer out;
    AppendPackedCount(&out, c.count);
    EXPECT_EQ(HexOf(out), c.bytes);
    EXPECT_EQ(out.size(), PackedCountSize(c.count));
    std::uint32_t decoded = 0;
    EXPECT_EQ(DecodePackedCount(out.data(), out.data() + out.size(), &decoded),
              out.data() + out.size());
    EXPECT_EQ(decoded, c.count);
  }
}

TEST(ByteCodingTest, DecodeFailsAtEveryTruncatedLength) {
  for (const PackedCase& c : kPackedCases) {
    ByteBuffer whole;
    AppendPackedCount(&whole, c.count);
    // Each cut is shorter than the encoding. For 255, cut 0 lacks even the escape, and cuts 1 to 4
    // have it but not all four count bytes.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << c.count << " cut at " << cut);
      std::uint32_t decoded = 0;
      EXPECT_EQ(DecodePackedCount(whole.data(), whole.data() + cut, &decoded), nullptr);
    }
  }
  const ByteBuffer four = HexBytes("01 02 03 04");
  std::uint16_t v16 = 0;
  std::uint32_t v32 = 0;
  EXPECT_EQ(DecodeU16(four.data(), four.data() + 1, &v16), nullptr);
  EXPECT_EQ(DecodeU32(four.data(), four.data() + 3, &v32), nullptr);
  EXPECT_EQ(DecodeU32(nullptr, four.data() + 4, &v32), nullptr);  // a failed decode chains
  EXPECT_NE(DecodeU32(four.data(), four.data() + 4, &v32), nullptr);
  EXPECT_EQ(v32, 0x04030201u);
}

}  // namespace
