/*
 * Packs the tails of one head word into bytes and finds them again from the text that follows the
 * word. BuildTailIndex takes the shortest tail length as n and either writes one plain list or
 * sorts the tails into groups by their first n bytes. FindTailList picks the list whose prefix
 * fits the text, and TailRecordReader then walks it record by record; neither compares the rest of
 * a record's text, which is left to the caller. Lookup is a binary search, so it depends on the
 * unsigned byte order in which the groups were written.
 */
#include "engine/tail_index.h"

#include <algorithm>
#include <cstring>

using namespace engine_bytes;

namespace {

// Byte by byte as unsigned values over the shorter length; the shorter text
// first when those bytes are equal.
bool TextLess(const TailEntry& a, const TailEntry& b) {
  const std::size_t n = std::min(a.text.size(), b.text.size());
  const int c = n == 0 ? 0 : std::memcmp(a.text.data(), b.text.data(), n);
  if (c != 0) return c < 0;
  return a.text.size() < b.text.size();
}

// skip must not exceed the text's length, or substr throws; callers pass 0 or the shortest length
// of all entries. On failure the records written earlier stay in *out, and BuildTailIndex clears
// them.
bool AppendTailRecord(ByteBuffer* out, const TailEntry& entry, std::size_t skip) {
  const std::string_view text = entry.text.substr(skip);
  if (text.size() > kMaxTailTextLength) return false;
  AppendU16(out, entry.block_id);
  AppendU16(out, static_cast<std::uint16_t>(entry.group));
  AppendU8(out, static_cast<std::uint8_t>(text.size()));
  AppendBytes(out, text.data(), text.size());
  return true;
}

bool BuildFormA(std::span<const TailEntry> entries, ByteBuffer* out) {
  AppendU8(out, kTailIndexFormA);
  AppendPackedCount(out, static_cast<std::uint32_t>(entries.size()));
  for (const TailEntry& e : entries) {
    if (!AppendTailRecord(out, e, 0)) return false;
  }
  return true;
}

bool BuildFormB(std::span<const TailEntry> entries, std::size_t n, ByteBuffer* out) {
  if (n > kMaxTailPrefixLength) return false;
  std::vector<TailEntry> sorted(entries.begin(), entries.end());
  // Sorting brings equal prefixes together and puts the slots in search order. It has to be
  // stable, because equal texts must keep the order they were given in.
  std::stable_sort(sorted.begin(), sorted.end(), TextLess);

  // Prefix groups: [group_starts[g], group_starts[g + 1]).
  std::vector<std::size_t> group_starts;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (i == 0 || std::memcmp(sorted[i].text.data(), sorted[i - 1].text.data(), n) != 0) {
      group_starts.push_back(i);
    }
  }
  const std::size_t j = group_starts.size();
  // The end marker lets the last group find its end through group_starts[g + 1] like the others.
  group_starts.push_back(sorted.size());

  AppendPackedCount(out, static_cast<std::uint32_t>(j));
  AppendU8(out, static_cast<std::uint8_t>(n));
  std::vector<std::size_t> offset_fields;
  for (std::size_t g = 0; g < j; ++g) {
    AppendBytes(out, sorted[group_starts[g]].text.data(), n);
    if (j >= 2) {
      // The lists are not placed yet, so the field gets 0 now and its distance later. Its position
      // is kept instead of a pointer, since appending may move the buffer.
      offset_fields.push_back(out->size());
      AppendU16(out, 0);
    }
  }
  for (std::size_t g = 0; g < j; ++g) {
    if (j >= 2) {
      // The distance counts from the offset field, not from the start of the index: with fields at
      // 3 and 6 and lists at 8 and 21, the stored values are 5 and 15.
      const std::size_t distance = out->size() - offset_fields[g];
      if (distance > 0xFFFF) return false;
      StoreU16(out->data() + offset_fields[g], static_cast<std::uint16_t>(distance));
    }
    AppendPackedCount(out, static_cast<std::uint32_t>(group_starts[g + 1] - group_starts[g]));
    for (std::size_t i = group_starts[g]; i < group_starts[g + 1]; ++i) {
      if (!AppendTailRecord(out, sorted[i], n)) return false;
    }
  }
  return true;
}

}  // namespace

bool BuildTailIndex(std::span<const TailEntry> entries, ByteBuffer* index) {
  index->clear();
  if (entries.empty()) return true;
  if (entries.size() > kMaxTailEntries) return false;
  std::size_t n = entries[0].text.size();
  for (const TailEntry& e : entries) n = std::min(n, e.text.size());
  // An empty text leaves no prefix to group by, and a single tail gains nothing from a slot. Form
  // B thus has at least two entries and n >= 1, and its first byte, a group count, is never 0.
  const bool built = (n == 0 || entries.size() == 1) ? BuildFormA(entries, index)
                                                     : BuildFormB(entries, n, index);
  if (!built || index->size() > kMaxTailIndexSize) {
    index->clear();
    return false;
  }
  return true;
}

TailRecordReader::TailRecordReader(const std::uint8_t* list, const std::uint8_t* limit)
    : p_(nullptr), limit_(limit) {
  p_ = DecodePackedCount(list, limit, &left_);
  // With no records left, Next returns before it touches the null pointer.
  if (p_ == nullptr) left_ = 0;
}

bool TailRecordReader::Next(TailRecordView* record) {
  if (left_ == 0) return false;
  // The order matters: the first test proves that the length byte can be read, and the second uses
  // it to check the whole record.
  if (!HasBytes(p_, limit_, kTailRecordTextOffset) ||
      !HasBytes(p_, limit_, kTailRecordTextOffset + p_[kTailRecordTextLengthOffset])) {
    // A cut record ends the list for good, so later calls also return false.
    left_ = 0;
    return false;
  }
  record->block_id = LoadU16(p_ + kTailRecordBlockIdOffset);
  record->group = LoadI16(p_ + kTailRecordGroupOffset);
  record->text_length = p_[kTailRecordTextLengthOffset];
  record->text = p_ + kTailRecordTextOffset;
  p_ += kTailRecordTextOffset + record->text_length;
  --left_;
  return true;
}

bool FindTailList(const std::uint8_t* index, const std::uint8_t* limit, const std::uint8_t* text,
                  std::size_t remaining, const std::uint8_t** list, std::size_t* prefix_length) {
  if (!HasBytes(index, limit, 1)) return false;
  if (*index == kTailIndexFormA) {
    *list = index + 1;
    *prefix_length = 0;
    return true;
  }
  std::uint32_t j = 0;
  std::uint8_t n = 0;
  const std::uint8_t* p = DecodePackedCount(index, limit, &j);
  p = DecodeU8(p, limit, &n);
  if (p == nullptr || j == 0 || remaining < n) return false;

  if (j == 1) {
    if (!HasBytes(p, limit, n) || (n != 0 && std::memcmp(p, text, n) != 0)) return false;
    *list = p + n;
    *prefix_length = n;
    return true;
  }
  const std::size_t slot_size = n + kTailSlotOffsetSize;
  // Dividing avoids the overflow that j * slot_size could cause with a huge damaged count. With n
  // = 1 a slot takes 3 bytes, so 10 remaining bytes hold at most 3 slots.
  if (static_cast<std::size_t>(limit - p) / slot_size < j) return false;
  std::size_t low = 0;
  std::size_t high = j;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const std::uint8_t* slot = p + mid * slot_size;
    // memcmp compares unsigned bytes, as TextLess does. With slots a, b and d, the text "c" goes
    // right of b, then left of d, and the range is empty.
    const int c = n == 0 ? 0 : std::memcmp(slot, text, n);
    if (c < 0) {
      low = mid + 1;
    } else if (c > 0) {
      high = mid;
    } else {
      const std::uint8_t* field = slot + n;
      const std::size_t offset = LoadU16(field);
      // Only the start of the list is checked here; the reader checks its contents against the
      // same limit.
      if (offset > static_cast<std::size_t>(limit - field)) return false;
      *list = field + offset;
      *prefix_length = n;
      return true;
    }
  }
  return false;
}
