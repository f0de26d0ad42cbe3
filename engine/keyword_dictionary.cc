/*
 * Keeps ending blocks and entries in two growing byte buffers, with an offset per block and a
 * digest index for finding equal blocks. AddBlock does not look for an equal block itself, so
 * sharing one needs a FindBlock first. AddEntry stamps each entry with the set index current at
 * that moment, so the index has to be set before. GetMark and RollBackTo undo additions; Assign
 * replaces the whole content.
 */
#include "engine/keyword_dictionary.h"

#include <algorithm>
#include <cstring>

#include "engine/ending_block.h"
#include "engine/keyword_entry.h"

void KeywordDictionary::Clear() {
  block_offsets_ = {};
  block_data_ = {};
  block_dedup_index_ = {};
  max_ending_length_ = 0;
  entries_ = {};
  entry_count_ = 0;
}

bool KeywordDictionary::SetSetIndex(std::uint32_t position) {
  set_index_ = static_cast<std::uint16_t>(position % kSetIndexLimit);
  return position < kSetIndexLimit;
}

std::span<const std::uint8_t> KeywordDictionary::BlockBytes(std::uint16_t id) const {
  if (id == 0 || id > block_offsets_.size()) return {};
  const std::uint32_t offset = block_offsets_[id - 1];
  if (offset >= block_data_.size()) return {};
  return std::span<const std::uint8_t>(block_data_).subspan(offset);
}

std::uint64_t KeywordDictionary::BlockDigest(std::span<const std::uint8_t> block) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (std::uint8_t b : block) h = (h ^ b) * 1099511628211ull;
  return h;
}

std::uint16_t KeywordDictionary::FindBlock(std::span<const std::uint8_t> block) const {
  const auto [first, last] = block_dedup_index_.equal_range(BlockDigest(block));
  for (auto it = first; it != last; ++it) {
    const std::span<const std::uint8_t> stored = BlockBytes(it->second);
    // Digests can collide, so the bytes decide. The stored span reaches to the end of all block
    // data, hence a comparison over the length of the sought block only.
    if (stored.size() >= block.size() && std::equal(block.begin(), block.end(), stored.begin())) {
      return it->second;
    }
  }
  return 0;
}

std::uint16_t KeywordDictionary::AddBlock(std::span<const std::uint8_t> block) {
  if (block_offsets_.size() >= kMaxEndingBlocks) return 0;
  // The offset is the data size before the insert: after one block of 36 bytes, the second gets
  // offset 36 and id 2.
  block_offsets_.push_back(static_cast<std::uint32_t>(block_data_.size()));
  block_data_.insert(block_data_.end(), block.begin(), block.end());
  const auto id = static_cast<std::uint16_t>(block_offsets_.size());
  block_dedup_index_.emplace(BlockDigest(block), id);
  return id;
}

void KeywordDictionary::ReleaseBlockDedupIndex() { block_dedup_index_ = {}; }

bool KeywordDictionary::EndingTest(std::uint16_t block_id, const std::uint8_t* ending,
                                   std::size_t length) const {
  // Id 0 has to be settled here, since BlockBytes gives it the same empty span as an unknown id.
  if (block_id == 0) return length == 0;
  return EndingBlockAccepts(BlockBytes(block_id), ending, length);
}

void KeywordDictionary::RaiseMaxEndingLength(std::int32_t length) {
  max_ending_length_ = std::max(max_ending_length_, length);
}

bool KeywordDictionary::AddEntry(std::string_view stem, std::uint16_t block_id,
                                 const std::int16_t* own_group,
                                 std::span<const std::uint8_t> tail_index) {
  if (!AppendKeywordEntry(&entries_, stem, block_id, set_index_, own_group, tail_index)) {
    return false;
  }
  ++entry_count_;
  return true;
}

void KeywordDictionary::Assign(ByteBuffer entries, std::int32_t entry_count,
                               std::vector<std::uint32_t> block_offsets, ByteBuffer block_data,
                               std::int32_t max_ending_length) {
  // This also empties the dedup index, which is not rebuilt, so FindBlock finds none of the blocks
  // taken over.
  Clear();
  entries_ = std::move(entries);
  entry_count_ = entry_count;
  block_offsets_ = std::move(block_offsets);
  block_data_ = std::move(block_data);
  max_ending_length_ = max_ending_length;
}

KeywordDictionary::Mark KeywordDictionary::GetMark() const {
  return {entries_.size(), entry_count_, block_offsets_.size(), block_data_.size(),
          max_ending_length_};
}

// The dictionary must only have grown since the mark was taken; a mark larger than the present
// sizes would make resize pad the buffers with zeros.
void KeywordDictionary::RollBackTo(const Mark& mark) {
  entries_.resize(mark.entries_size);
  entry_count_ = mark.entry_count;
  if (block_offsets_.size() > mark.block_count) {
    // With a mark of 2 blocks, ids 3 and up leave the index, so old digests do not lead to blocks
    // that later reuse those ids.
    for (auto it = block_dedup_index_.begin(); it != block_dedup_index_.end();) {
      it = it->second > mark.block_count ? block_dedup_index_.erase(it) : std::next(it);
    }
    block_offsets_.resize(mark.block_count);
  }
  block_data_.resize(mark.block_data_size);
  max_ending_length_ = mark.max_ending_length;
}
