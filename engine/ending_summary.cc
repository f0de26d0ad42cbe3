#include "engine/ending_summary.h"

std::uint32_t SummarizeEnding(const KeywordDictionary& dictionary, std::uint16_t block_id) {
  using namespace ending_summary;
  if (block_id == 0) return kEmptyOnly;
  const std::span<const std::uint8_t> block = dictionary.BlockBytes(block_id);
  // A block that EndingBlockAccepts refuses whatever the ending, and one
  // beyond the offset field, are left to the dictionary.
  if (block.size() < kEndingBlockHeaderSize) return kAskDictionary;
  const std::size_t length = engine_bytes::LoadU16(block.data() + kEndingBlockLengthOffset);
  if (length < kEndingBlockHeaderSize || length > block.size()) return kAskDictionary;
  const auto offset = static_cast<std::size_t>(block.data() - dictionary.block_data().data());
  if (offset >= kOffsetLimit) return kAskDictionary;
  return kHeader | (block[kEndingBlockBareStemOffset] != 0 ? kBareStemBit : 0u) |
         (static_cast<std::uint32_t>(block[kEndingBlockMaxEndingOffset]) << kMaxEndingShift) |
         (static_cast<std::uint32_t>(offset) << kOffsetShift);
}
