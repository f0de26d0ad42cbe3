// KeywordEntry: one head word of a keyword set. Records lie back to back in
// a dictionary's entries buffer, without gaps or alignment; the next record
// starts at this one's offset plus its record length.
//
//   offset  width  field
//   ------  -----  ---------------------------------------------------------
//      0      4    KeywordHash of the stem bytes (signed 32-bit)
//      4      2    record length in bytes, from offset 0 to the record's end
//      6      2    ending block id (0: the stem is a whole word, no ending)
//      8      2    flags: bit 15 own group present, bit 14 tail index
//                  present, bits 0..13 set index
//     10      1    stem length L
//     11      L    stem bytes
//   11+L      2    own group number (signed 16-bit); only with bit 15: the
//                  group of the head word standing alone
//   after   rest   TailIndex (tail_index.h); only with bit 14
//
// Example, the head {car,cars} with own group 1 and the tail "dealer" of
// group 3, set index 0 (29 bytes):
//   16 B2 01 00 | 1D 00 | 01 00 | 00 C0 | 03 63 61 72 | 01 00 |
//   00 01 00 00 03 00 06 64 65 61 6C 65 72
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/byte_coding.h"

constexpr std::size_t kEntryHashOffset = 0;
constexpr std::size_t kEntryLengthOffset = 4;
constexpr std::size_t kEntryBlockIdOffset = 6;
constexpr std::size_t kEntryFlagsOffset = 8;
constexpr std::size_t kEntryStemLengthOffset = 10;
constexpr std::size_t kEntryStemOffset = 11;
constexpr std::size_t kEntryFixedSize = kEntryStemOffset;
constexpr std::size_t kEntryOwnGroupSize = 2;
constexpr std::size_t kMaxEntryRecordLength = 65535;
constexpr std::size_t kMaxStemLength = 255;

constexpr std::uint16_t kEntryHasOwnGroup = 1u << 15;
constexpr std::uint16_t kEntryHasTailIndex = 1u << 14;
constexpr std::uint16_t kEntrySetIndexMask = (1u << 14) - 1;
constexpr std::uint32_t kSetIndexLimit = kEntrySetIndexMask + 1u;  // 16384
static_assert((kEntryHasOwnGroup | kEntryHasTailIndex) == 0xC000);
static_assert((kEntrySetIndexMask & (kEntryHasOwnGroup | kEntryHasTailIndex)) == 0);
static_assert(kEntryStemOffset == kEntryStemLengthOffset + 1);
static_assert(kEntryStemLengthOffset == kEntryFlagsOffset + 2);

// Accessors of a record that has been checked (DecodeKeywordEntry) or built
// by AppendKeywordEntry.
inline std::int32_t EntryHash(const std::uint8_t* e) { return engine_bytes::LoadI32(e + kEntryHashOffset); }
inline std::uint16_t EntryRecordLength(const std::uint8_t* e) { return engine_bytes::LoadU16(e + kEntryLengthOffset); }
inline std::uint16_t EntryBlockId(const std::uint8_t* e) { return engine_bytes::LoadU16(e + kEntryBlockIdOffset); }
inline std::uint16_t EntryFlags(const std::uint8_t* e) { return engine_bytes::LoadU16(e + kEntryFlagsOffset); }
inline std::uint8_t EntryStemLength(const std::uint8_t* e) { return e[kEntryStemLengthOffset]; }
inline const std::uint8_t* EntryStem(const std::uint8_t* e) { return e + kEntryStemOffset; }

// The smallest valid record length for these flags and stem length.
inline std::size_t MinEntryRecordLength(std::uint16_t flags, std::size_t stem_length) {
  return kEntryFixedSize + stem_length + ((flags & kEntryHasOwnGroup) ? kEntryOwnGroupSize : 0);
}

// A record taken apart.
struct KeywordEntryView {
  std::int32_t hash = 0;
  std::uint16_t record_length = 0;
  std::uint16_t block_id = 0;
  std::uint16_t flags = 0;
  std::string_view stem;
  bool has_own_group = false;
  std::int16_t own_group = 0;
  // The tail index bytes (empty without bit 14).
  std::span<const std::uint8_t> tail_index;
};

// Takes apart the record at p. Fails (null) unless the record length fits
// before `limit` and covers the fixed part, the stem and, with bit 15, the
// own group number. Returns the start of the next record.
const std::uint8_t* DecodeKeywordEntry(const std::uint8_t* p, const std::uint8_t* limit,
                                       KeywordEntryView* entry);

// Appends one record: the hash of `stem`, its length, block id, flags (set
// index plus bits 15/14 as own_group / tail_index are present), the stem,
// the own group number and the tail index. Fails (false, nothing appended)
// when the stem is longer than 255 bytes or the record longer than 65535.
bool AppendKeywordEntry(ByteBuffer* entries, std::string_view stem, std::uint16_t block_id,
                        std::uint16_t set_index, const std::int16_t* own_group,
                        std::span<const std::uint8_t> tail_index);
