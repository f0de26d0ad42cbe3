/*
 * Turns the packed bytes of a compiled dictionary into plain structs that own their texts.
 * ListDictionary lists the ending blocks first, because the forms of entries and tail records are
 * built by looking up a block id in that finished list. It then walks the entries area record by
 * record and hands a tail index to ListTailIndex, which reads its groups through ListTailRecords.
 * A null position from a decoder ends the reading at that level, and what was read before it is
 * kept.
 */
#include "tools/vorlex_tmpl/report/compiled_file_listing.h"

#include <algorithm>
#include <span>
#include <utility>

#include "engine/ending_block.h"
#include "engine/keyword_entry.h"
#include "engine/keyword_hash.h"
#include "engine/tail_index.h"

using namespace engine_bytes;

namespace {

std::string Text(const std::uint8_t* p, std::size_t length) {
  return std::string(reinterpret_cast<const char*>(p), length);
}

EndingBlockListing ListBlock(const KeywordDictionary& dictionary, std::uint16_t id) {
  EndingBlockListing block;
  block.id = id;
  block.offset = dictionary.block_offsets()[id - 1];
  const std::span<const std::uint8_t> bytes = dictionary.BlockBytes(id);
  // The length is read from the header, so the header must be there first; a block cut short here
  // keeps only its id and offset.
  if (bytes.size() < kEndingBlockHeaderSize) {
    block.damaged = true;
    return block;
  }
  block.length = LoadU16(bytes.data());
  block.max_ending_length = bytes[kEndingBlockMaxEndingOffset];
  block.bare_stem = bytes[kEndingBlockBareStemOffset] != 0;
  if (block.length < kEndingBlockHeaderSize || block.length > bytes.size()) {
    block.damaged = true;
    return block;
  }
  const std::uint8_t* const lists = bytes.data() + kEndingBlockListsOffset;
  // The limit is the block's own length, not the end of `bytes`, so a bad count or ending length
  // is caught before the next block's bytes are taken for endings.
  const std::uint8_t* const limit = bytes.data() + block.length;
  std::vector<std::pair<std::uint8_t, unsigned>> starts;  // list offset, bucket
  for (unsigned b = 0; b < kEndingBlockBucketCount; ++b) {
    const std::uint8_t offset = bytes[kEndingBlockBucketsOffset + b];
    if (offset != kNoBucketList) starts.emplace_back(offset, b);
  }
  // Pairs sort by offset, then by bucket, which gives storage order: with bucket 3 at offset 9 and
  // bucket 7 at offset 0, bucket 7 is listed first.
  std::sort(starts.begin(), starts.end());
  for (const auto& [offset, bucket] : starts) {
    EndingBucketListing list{bucket, {}};
    std::uint8_t count = 0;
    const std::uint8_t* p = DecodeU8(lists + offset, limit, &count);
    for (unsigned i = 0; p != nullptr && i < count; ++i) {
      std::uint8_t length = 0;
      p = DecodeU8(p, limit, &length);
      if (p == nullptr || !HasBytes(p, limit, length)) {
        p = nullptr;
        break;
      }
      list.endings.push_back(Text(p, length));
      p += length;
    }
    // With a count of 3 and a third ending past the limit, the list keeps two endings. The other
    // buckets are still read, as each starts from its own offset.
    if (p == nullptr) block.damaged = true;
    block.buckets.push_back(std::move(list));
  }
  return block;
}

// `word` followed by each ending of block `id`; just `word` for id 0,
// nothing for an id the dictionary does not hold.
std::vector<std::string> FormsOf(const std::string& word, std::uint16_t id,
                                 const std::vector<EndingBlockListing>& blocks) {
  if (id == 0) return {word};
  if (id > blocks.size()) return {};
  std::vector<std::string> forms;
  // Ids count from 1, so block 1 is blocks[0]. A bare stem gives an empty ending, so "tax" with
  // the ending "es" yields "tax" and "taxes".
  for (const std::string& ending : BlockEndings(blocks[id - 1])) forms.push_back(word + ending);
  return forms;
}

// Reads one list of tail records (packed count, then the records); false
// when it runs past the limit.
bool ListTailRecords(const std::uint8_t* p, const std::uint8_t* limit,
                     const std::vector<EndingBlockListing>& blocks, TailGroupListing* group) {
  std::uint32_t count = 0;
  p = DecodePackedCount(p, limit, &count);
  for (std::uint32_t i = 0; p != nullptr && i < count; ++i) {
    // The fixed part must fit before the text length can be read from it; the second check then
    // covers the fixed part and the text together.
    if (!HasBytes(p, limit, kTailRecordTextOffset)) return false;
    const std::size_t length = p[kTailRecordTextLengthOffset];
    if (!HasBytes(p, limit, kTailRecordTextOffset + length)) return false;
    TailRecordListing record;
    record.text = Text(p + kTailRecordTextOffset, length);
    record.block_id = LoadU16(p + kTailRecordBlockIdOffset);
    record.group = LoadI16(p + kTailRecordGroupOffset);
    // The caller must have set the group's prefix by now, as the forms are built on it.
    record.forms = FormsOf(group->prefix + record.text, record.block_id, blocks);
    group->records.push_back(std::move(record));
    p += kTailRecordTextOffset + length;
  }
  return p != nullptr;
}

TailIndexListing ListTailIndex(std::span<const std::uint8_t> index,
                               const std::vector<EndingBlockListing>& blocks) {
  TailIndexListing listing;
  const std::uint8_t* p = index.data();
  const std::uint8_t* const limit = index.data() + index.size();
  if (index.empty()) {
    listing.damaged = true;
    return listing;
  }
  // Form A is a marker byte and then one list without a prefix. Another first byte already belongs
  // to the packed group count, so p stays on it for form B.
  if (*p == kTailIndexFormA) {
    TailGroupListing group;
    listing.damaged = !ListTailRecords(p + 1, limit, blocks, &group);
    listing.groups.push_back(std::move(group));
    return listing;
  }
  listing.form = 'B';
  std::uint32_t group_count = 0;
  std::uint8_t prefix_length = 0;
  p = DecodePackedCount(p, limit, &group_count);
  p = DecodeU8(p, limit, &prefix_length);
  if (p == nullptr || group_count == 0 || prefix_length == 0) {
    listing.damaged = true;
    return listing;
  }
  listing.prefix_length = prefix_length;
  // A single group has its list right behind the prefix; from two groups on, each slot holds the
  // prefix and an offset to the list.
  const bool with_offsets = group_count >= 2;
  for (std::uint32_t i = 0; i < group_count; ++i) {
    const std::size_t slot_size = prefix_length + (with_offsets ? kTailSlotOffsetSize : 0);
    if (!HasBytes(p, limit, slot_size)) {
      listing.damaged = true;
      break;
    }
    TailGroupListing group;
    group.prefix = Text(p, prefix_length);
    const std::uint8_t* list = p + prefix_length;
    if (with_offsets) {
      const std::uint16_t offset = LoadU16(list);
      // The offset counts from its own field, not from the start of the index: with a slot at 10
      // and a prefix of 3 the field is at 13, and an offset of 20 leads to the list at 33.
      list = HasBytes(list, limit, offset) ? list + offset : nullptr;
    }
    if (list == nullptr || !ListTailRecords(list, limit, blocks, &group)) listing.damaged = true;
    listing.groups.push_back(std::move(group));
    if (listing.damaged) break;
    p += slot_size;
  }
  return listing;
}

}  // namespace

std::vector<std::string> BlockEndings(const EndingBlockListing& block) {
  std::vector<std::string> endings;
  if (block.bare_stem) endings.emplace_back();
  for (const EndingBucketListing& bucket : block.buckets) {
    endings.insert(endings.end(), bucket.endings.begin(), bucket.endings.end());
  }
  return endings;
}

DictionaryListing ListDictionary(const KeywordDictionary& dictionary) {
  DictionaryListing listing;
  listing.entry_count = dictionary.entry_count();
  listing.entries_size = dictionary.entries().size();
  listing.block_data_size = dictionary.block_data().size();
  listing.max_ending_length = dictionary.max_ending_length();
  // The counter is wider than the 16-bit id, so a count of 65535 does not wrap it into an endless
  // loop. Damaged blocks are pushed too, which keeps block `id` at index id - 1.
  for (std::uint32_t id = 1; id <= dictionary.block_count(); ++id) {
    listing.blocks.push_back(ListBlock(dictionary, static_cast<std::uint16_t>(id)));
  }

  const ByteBuffer& entries = dictionary.entries();
  const std::uint8_t* p = entries.data();
  const std::uint8_t* const limit = entries.data() + entries.size();
  while (p != nullptr && p != limit) {
    KeywordEntryView view;
    const std::uint8_t* next = DecodeKeywordEntry(p, limit, &view);
    if (next == nullptr) break;
    EntryListing entry;
    entry.offset = static_cast<std::size_t>(p - entries.data());
    entry.record_length = view.record_length;
    entry.hash = view.hash;
    entry.hash_matches_stem = view.hash == KeywordHash(view.stem.data(), view.stem.size());
    entry.stem = std::string(view.stem);
    entry.block_id = view.block_id;
    entry.block_known = view.block_id <= listing.blocks.size();
    entry.forms = FormsOf(entry.stem, view.block_id, listing.blocks);
    if (view.has_own_group) entry.own_group = view.own_group;
    if (view.flags & kEntryHasTailIndex) entry.tails = ListTailIndex(view.tail_index, listing.blocks);
    listing.entries.push_back(std::move(entry));
    p = next;
  }
  return listing;
}
