/*
 * Builds ending blocks and tests endings against them, both on the byte layout given in the
 * header. BuildEndingBlock appends the endings in one pass and relies on the caller's order to
 * keep those of one bucket together. EndingBlockAccepts picks a single list by the ending's last
 * byte and walks it, checking each step against the end of the block.
 */
#include "engine/ending_block.h"

#include <algorithm>
#include <cstring>

using engine_bytes::LoadU16;

std::optional<ByteBuffer> BuildEndingBlock(std::span<const std::string_view> forms,
                                           std::size_t stem_length) {
  ByteBuffer block(kEndingBlockHeaderSize, 0);
  std::memset(block.data() + kEndingBlockBucketsOffset, kNoBucketList, kEndingBlockBucketCount);
  std::size_t max_ending = 0;
  int previous_bucket = -1;
  std::size_t count_position = 0;

  for (std::string_view form : forms) {
    if (form.size() < stem_length) return std::nullopt;  // not a form of this stem
    if (form.size() == stem_length) {
      block[kEndingBlockBareStemOffset] = 1;
      // previous_bucket stays as it is, so a bare stem between two endings of one bucket does not
      // split their list.
      continue;
    }
    const std::string_view ending = form.substr(stem_length);
    if (ending.size() > kMaxEndingLength) return std::nullopt;
    max_ending = std::max(max_ending, ending.size());
    const auto bucket = static_cast<int>(EndingBucket(static_cast<std::uint8_t>(ending.back())));
    const bool new_list = bucket != previous_bucket;
    const std::size_t needed = (new_list ? 1 : 0) + 1 + ending.size();
    if (block.size() + needed > kMaxEndingBlockSize) return std::nullopt;
    if (new_list) {
      std::uint8_t& entry = block[kEndingBlockBucketsOffset + bucket];
      const std::size_t start = block.size() - kEndingBlockListsOffset;
      // An entry already set means that the bucket was left and has come back. A start of 255
      // would read as kNoBucketList.
      if (entry != kNoBucketList || start > kMaxBucketListStart) return std::nullopt;
      // Stored before push_back, which may reallocate the block and leave this reference dangling.
      entry = static_cast<std::uint8_t>(start);
      count_position = block.size();
      block.push_back(0);
      previous_bucket = bucket;
    }
    if (block[count_position] == kMaxEndingsPerList) return std::nullopt;
    ++block[count_position];
    block.push_back(static_cast<std::uint8_t>(ending.size()));
    block.insert(block.end(), ending.begin(), ending.end());
  }
  block[kEndingBlockMaxEndingOffset] = static_cast<std::uint8_t>(max_ending);
  engine_bytes::StoreU16(block.data() + kEndingBlockLengthOffset,
                         static_cast<std::uint16_t>(block.size()));
  return block;
}

bool EndingBlockAccepts(std::span<const std::uint8_t> block, const std::uint8_t* ending,
                        std::size_t ending_length) {
  if (block.size() < kEndingBlockHeaderSize) return false;
  const std::size_t length = LoadU16(block.data() + kEndingBlockLengthOffset);
  if (length < kEndingBlockHeaderSize || length > block.size()) return false;
  if (ending_length > block[kEndingBlockMaxEndingOffset]) return false;
  // Must come before the bucket look-up, which indexes the ending at ending_length - 1.
  if (ending_length == 0) return block[kEndingBlockBareStemOffset] != 0;

  const std::uint8_t list_start = block[kEndingBlockBucketsOffset + EndingBucket(ending[ending_length - 1])];
  if (list_start == kNoBucketList) return false;
  const std::uint8_t* p = block.data() + kEndingBlockListsOffset + list_start;
  // The span may run on into later blocks, so the walk stops at this block's own length.
  const std::uint8_t* const end = block.data() + length;
  if (p >= end) return false;
  unsigned count = *p++;
  for (; count > 0; --count) {
    if (p >= end) return false;
    const std::size_t k = *p++;
    if (static_cast<std::size_t>(end - p) < k) return false;
    // Comparing the lengths first keeps memcmp inside the ending.
    if (k == ending_length && std::memcmp(p, ending, k) == 0) return true;
    p += k;
  }
  return false;
}
