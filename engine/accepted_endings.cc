/*
 * Collects candidate endings from a block's bucket lists, sorts them, drops repeats and keeps
 * those the dictionary's own test accepts. The work is done at the first request for an id; later
 * requests return the stored range.
 */
#include "engine/accepted_endings.h"

#include <algorithm>

#include "engine/ending_block.h"

// One slot more than there are blocks, because ids count from 1: with 3 blocks, ids 1 to 3 have
// slots and id 4 gets an empty span.
AcceptedEndings::AcceptedEndings(const KeywordDictionary& dictionary)
    : dictionary_(dictionary),
      first_(dictionary.block_count() + 1u, kUnlisted),
      count_(dictionary.block_count() + 1u, 0) {}

std::span<const std::string_view> AcceptedEndings::Of(std::uint16_t id) {
  static constexpr std::string_view kEmpty[] = {std::string_view()};
  if (id == 0) return kEmpty;
  if (id >= first_.size()) return {};
  if (first_[id] == kUnlisted) {
    // Set before the block is examined, so a block that yields nothing is not walked again.
    first_[id] = static_cast<std::uint32_t>(endings_.size());
    std::vector<std::string_view> found;
    const std::span<const std::uint8_t> block = dictionary_.BlockBytes(id);
    if (block.size() >= kEndingBlockHeaderSize) {
      const std::size_t length = engine_bytes::LoadU16(block.data() + kEndingBlockLengthOffset);
      if (length >= kEndingBlockHeaderSize && length <= block.size()) {
        found.emplace_back();  // the empty ending, if the test takes it
        const std::uint8_t* const end = block.data() + length;
        for (std::size_t bucket = 0; bucket < kEndingBlockBucketCount; ++bucket) {
          const std::uint8_t start = block[kEndingBlockBucketsOffset + bucket];
          if (start == kNoBucketList) continue;
          const std::uint8_t* p = block.data() + kEndingBlockListsOffset + start;
          if (p >= end) continue;
          // A list is a count byte, then a length byte and the bytes of each ending: 02 01 73 02
          // 65 73 holds "s" and "es". A length that reaches past the block's end stops the list.
          for (unsigned n = *p++; n > 0 && p < end; --n) {
            const std::size_t k = *p++;
            if (static_cast<std::size_t>(end - p) < k) break;
            if (k > 0) found.emplace_back(reinterpret_cast<const char*>(p), k);
            p += k;
          }
        }
      }
    }
    // Besides giving the shortest-first order, sorting puts equal endings side by side, which
    // std::unique needs.
    std::sort(found.begin(), found.end(), [](std::string_view a, std::string_view b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (std::string_view ending : found) {
      // The test itself decides: the bucket, the max ending length, the
      // bare stem flag.
      if (dictionary_.EndingTest(id, reinterpret_cast<const std::uint8_t*>(ending.data()), ending.size())) {
        endings_.push_back(ending);
        ++count_[id];
      }
    }
  }
  return std::span<const std::string_view>(endings_).subspan(first_[id], count_[id]);
}
