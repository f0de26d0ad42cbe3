// EndingSummary: the part of an ending test that can be decided before the
// block is read, packed into 32 bits that the matcher keeps beside each
// entry, so that most tests cost no look-up of the block's offset and many
// (the empty ending, one that is too long) no read of the block at all.
//
//   bits   field
//   -----  ----------------------------------------------------------------
//   0..1   kind: 0 ask the dictionary, 1 only the empty ending (block id 0),
//          2 a well-formed block header at the offset below
//   2      bare stem flag of the block (kind 2)
//   3..10  max ending length of the block (kind 2)
//   11..31 offset of the block's bytes in the dictionary's block data
//          (kind 2; a block beyond 2^21 bytes of data is of kind 0)
//
// SummaryEndingTest(Summarize(d, id), d, id, ...) == d.EndingTest(id, ...)
// for every id and ending, while d stays unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ending_block.h"
#include "engine/keyword_dictionary.h"

namespace ending_summary {

constexpr std::uint32_t kAskDictionary = 0;
constexpr std::uint32_t kEmptyOnly = 1;
constexpr std::uint32_t kHeader = 2;
constexpr std::uint32_t kKindMask = 3;
constexpr std::uint32_t kBareStemBit = 1u << 2;
constexpr unsigned kMaxEndingShift = 3;
constexpr unsigned kOffsetShift = 11;
constexpr std::uint32_t kOffsetLimit = 1u << (32 - kOffsetShift);

}  // namespace ending_summary

std::uint32_t SummarizeEnding(const KeywordDictionary& dictionary, std::uint16_t block_id);

inline bool SummaryEndingTest(std::uint32_t summary, const KeywordDictionary& dictionary,
                              std::uint16_t block_id, const std::uint8_t* ending,
                              std::size_t length) {
  using namespace ending_summary;
  switch (summary & kKindMask) {
    case kEmptyOnly:
      return length == 0;
    case kHeader: {
      if (length > ((summary >> kMaxEndingShift) & 0xFFu)) return false;
      if (length == 0) return (summary & kBareStemBit) != 0;
      const std::size_t offset = summary >> kOffsetShift;
      const ByteBuffer& data = dictionary.block_data();
      return EndingBlockAccepts(std::span<const std::uint8_t>(data.data() + offset, data.size() - offset),
                                ending, length);
    }
    default:
      return dictionary.EndingTest(block_id, ending, length);
  }
}
