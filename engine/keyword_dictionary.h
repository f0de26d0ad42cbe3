// KeywordDictionary: the compiled form of one keyword set. The compiler
// fills it, the compiled file reader loads it, the matcher searches it. Its
// two byte buffers hold the records of keyword_entry.h and ending_block.h
// verbatim, as compiled files store them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/byte_coding.h"
#include "engine/keyword_entry.h"

// Ending block ids run from 1 to this; 0 means "no ending".
constexpr std::uint32_t kMaxEndingBlocks = 65535;

class KeywordDictionary {
 public:
  KeywordDictionary() = default;
  KeywordDictionary(const KeywordDictionary&) = delete;  // large; owned by one set
  KeywordDictionary& operator=(const KeywordDictionary&) = delete;

  // Releases the buffers and the offsets; counts, sizes and the max ending
  // length become 0. The set index stays.
  void Clear();

  // Stores position modulo 16384 (its low 14 bits); true when it fitted.
  bool SetSetIndex(std::uint32_t position);
  std::uint16_t set_index() const { return set_index_; }

  // --- Ending blocks ---
  std::uint32_t block_count() const { return static_cast<std::uint32_t>(block_offsets_.size()); }
  const std::vector<std::uint32_t>& block_offsets() const { return block_offsets_; }
  const ByteBuffer& block_data() const { return block_data_; }
  // The bytes from block `id`'s offset to the end of the block data; empty
  // for id 0, an unknown id or an offset outside the data.
  std::span<const std::uint8_t> BlockBytes(std::uint16_t id) const;
  // The id of a stored block with exactly these bytes, found through the
  // dedup index; 0 when there is none.
  std::uint16_t FindBlock(std::span<const std::uint8_t> block) const;
  // Appends a block and returns its id (the new block count); 0, and nothing
  // stored, when 65535 blocks are stored already.
  std::uint16_t AddBlock(std::span<const std::uint8_t> block);
  // The dedup index serves the compiler only; matching releases it.
  void ReleaseBlockDedupIndex();

  // Ending test: block id 0 accepts exactly the empty ending; an unknown id
  // nothing; otherwise the block decides (EndingBlockAccepts).
  bool EndingTest(std::uint16_t block_id, const std::uint8_t* ending, std::size_t length) const;

  std::int32_t max_ending_length() const { return max_ending_length_; }
  void RaiseMaxEndingLength(std::int32_t length);

  // --- Entries ---
  const ByteBuffer& entries() const { return entries_; }
  std::int32_t entry_count() const { return entry_count_; }
  // Appends one KeywordEntry stamped with the set index (see
  // AppendKeywordEntry); false, and nothing appended, when it cannot be
  // stored.
  bool AddEntry(std::string_view stem, std::uint16_t block_id, const std::int16_t* own_group,
                std::span<const std::uint8_t> tail_index);
  // Entry walk; null at the end. REQUIRES: the records tile the buffer.
  const std::uint8_t* FirstEntry() const { return entries_.empty() ? nullptr : entries_.data(); }
  const std::uint8_t* NextEntry(const std::uint8_t* entry) const {
    const std::size_t offset = static_cast<std::size_t>(entry - entries_.data());
    const std::size_t length = EntryRecordLength(entry);
    // A zero length cannot occur in checked records; it must not loop.
    if (length == 0 || length >= entries_.size() - offset) return nullptr;
    return entries_.size() - (offset + length) >= kEntryFixedSize ? entry + length : nullptr;
  }
  // Whether `entry` starts inside this dictionary's entries.
  bool ContainsEntry(const std::uint8_t* entry) const {
    const auto address = reinterpret_cast<std::uintptr_t>(entry);
    const auto begin = reinterpret_cast<std::uintptr_t>(entries_.data());
    return !entries_.empty() && address >= begin && address - begin < entries_.size();
  }

  // Takes over checked content (the compiled file reader's, its entries
  // stamped with the set index).
  void Assign(ByteBuffer entries, std::int32_t entry_count, std::vector<std::uint32_t> block_offsets,
              ByteBuffer block_data, std::int32_t max_ending_length);

  // What the compiler needs to undo a group that fails half-way.
  struct Mark {
    std::size_t entries_size;
    std::int32_t entry_count;
    std::size_t block_count;
    std::size_t block_data_size;
    std::int32_t max_ending_length;
  };
  Mark GetMark() const;
  void RollBackTo(const Mark& mark);

 private:
  static std::uint64_t BlockDigest(std::span<const std::uint8_t> block);

  std::vector<std::uint32_t> block_offsets_;
  ByteBuffer block_data_;
  // digest of a block's bytes -> ids of the blocks with that digest
  std::unordered_multimap<std::uint64_t, std::uint16_t> block_dedup_index_;
  std::int32_t max_ending_length_ = 0;
  ByteBuffer entries_;
  std::int32_t entry_count_ = 0;
  std::uint16_t set_index_ = 0;
};
