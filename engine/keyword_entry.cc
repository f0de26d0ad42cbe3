/*
 * Converts between keyword entry records and their parts. AppendKeywordEntry derives flags and
 * length from its arguments, and DecodeKeywordEntry checks a record against those same two values
 * before it hands out views, which point into the buffer and are valid only as long as it is.
 */
#include "engine/keyword_entry.h"

#include "engine/keyword_hash.h"

using namespace engine_bytes;

const std::uint8_t* DecodeKeywordEntry(const std::uint8_t* p, const std::uint8_t* limit,
                                       KeywordEntryView* entry) {
  if (!HasBytes(p, limit, kEntryFixedSize)) return nullptr;
  // Filled locally and copied at the end, so a failed decode leaves *entry unchanged.
  KeywordEntryView e;
  e.hash = EntryHash(p);
  e.record_length = EntryRecordLength(p);
  e.block_id = EntryBlockId(p);
  e.flags = EntryFlags(p);
  const std::size_t stem_length = EntryStemLength(p);
  // With an own group and a 3-byte stem this is 11 + 3 + 2 = 16; a 29-byte record then leaves 13
  // bytes of tail index.
  const std::size_t fixed = MinEntryRecordLength(e.flags, stem_length);
  if (e.record_length < fixed || !HasBytes(p, limit, e.record_length)) return nullptr;
  e.stem = std::string_view(reinterpret_cast<const char*>(EntryStem(p)), stem_length);
  e.has_own_group = (e.flags & kEntryHasOwnGroup) != 0;
  if (e.has_own_group) e.own_group = LoadI16(EntryStem(p) + stem_length);
  if (e.flags & kEntryHasTailIndex) {
    e.tail_index = std::span<const std::uint8_t>(p + fixed, e.record_length - fixed);
  }
  *entry = e;
  return p + e.record_length;
}

bool AppendKeywordEntry(ByteBuffer* entries, std::string_view stem, std::uint16_t block_id,
                        std::uint16_t set_index, const std::int16_t* own_group,
                        std::span<const std::uint8_t> tail_index) {
  if (stem.size() > kMaxStemLength) return false;
  // The mask keeps the set index out of the two flag bits.
  std::uint16_t flags = set_index & kEntrySetIndexMask;
  if (own_group != nullptr) flags |= kEntryHasOwnGroup;
  if (!tail_index.empty()) flags |= kEntryHasTailIndex;
  const std::size_t length = MinEntryRecordLength(flags, stem.size()) + tail_index.size();
  if (length > kMaxEntryRecordLength) return false;

  AppendU32(entries, static_cast<std::uint32_t>(KeywordHash(stem.data(), stem.size())));
  AppendU16(entries, static_cast<std::uint16_t>(length));
  AppendU16(entries, block_id);
  AppendU16(entries, flags);
  AppendU8(entries, static_cast<std::uint8_t>(stem.size()));
  AppendBytes(entries, stem.data(), stem.size());
  if (own_group != nullptr) AppendU16(entries, static_cast<std::uint16_t>(*own_group));
  AppendBytes(entries, tail_index.data(), tail_index.size());
  return true;
}
