// TailIndex: the phrase continuations (tails) of one head word, stored at
// the end of its KeywordEntry. Two forms, told apart by the first byte.
//
// Form A, first byte 0 (a single tail, or a tail with an empty text):
//   0x00 | packed count c | c TailRecords
//
// Form B, first byte not 0 (tails in groups by their first n bytes):
//   packed group count j (>= 1) | prefix length n (1 byte, 1..255) |
//   j slots in ascending unsigned order of their prefixes; a slot is the n
//     prefix bytes, followed, only when j >= 2, by a u16 offset from that
//     offset field to the group's list |
//   j lists in slot order; each: packed count c | c TailRecords
//   (with j = 1 the single list follows the single slot directly)
//
// TailRecord:
//   offset  width  field
//   ------  -----  ---------------------------------------------------------
//      0      2    ending block id for the ending after the text (0: none)
//      2      2    group number of the phrase (signed 16-bit)
//      4      1    text length k
//      5      k    the tail text after the group's prefix (all of it in A)
//
// Example, the tails "base" (group 2) and "bases" (group 5), form B:
//   01 04 62 61 73 65 | 02 | 00 00 02 00 00 | 00 00 05 00 01 73
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/byte_coding.h"

constexpr std::uint8_t kTailIndexFormA = 0;
constexpr std::size_t kTailRecordBlockIdOffset = 0;
constexpr std::size_t kTailRecordGroupOffset = 2;
constexpr std::size_t kTailRecordTextLengthOffset = 4;
constexpr std::size_t kTailRecordTextOffset = 5;
constexpr std::size_t kTailSlotOffsetSize = 2;
constexpr std::size_t kMaxTailEntries = 4096;
constexpr std::size_t kMaxTailPrefixLength = 255;
constexpr std::size_t kMaxTailTextLength = 255;
constexpr std::size_t kMaxTailIndexSize = 65536;
static_assert(kTailRecordTextOffset == kTailRecordTextLengthOffset + 1);

// One tail form as the compiler collects it.
struct TailEntry {
  std::string_view text;
  std::uint16_t block_id = 0;
  std::int16_t group = 0;
};

// Builds the index of `entries`; an empty list gives an empty index. Fails
// (false) with more than 4096 entries, a prefix length above 255, a record
// text above 255 bytes, a slot offset beyond 16 bits or an index above
// 65536 bytes. Records of equal texts keep their list order.
bool BuildTailIndex(std::span<const TailEntry> entries, ByteBuffer* index);

// A tail record taken apart.
struct TailRecordView {
  std::uint16_t block_id = 0;
  std::int16_t group = 0;
  const std::uint8_t* text = nullptr;
  std::size_t text_length = 0;
};

// Reads a list of tail records (packed count, then the records) inside
// [p, limit); stops, without a record, at the first that would run past.
class TailRecordReader {
 public:
  TailRecordReader(const std::uint8_t* list, const std::uint8_t* limit);
  bool Next(TailRecordView* record);

 private:
  const std::uint8_t* p_;
  const std::uint8_t* limit_;
  std::uint32_t left_ = 0;
};

// The list of tail records that may continue a text whose phrase part
// starts at `text` with `remaining` bytes: in form A the only list; in form
// B the list of the slot whose prefix equals the next n text bytes (none
// when fewer than n bytes remain or no slot matches). Every read stays in
// [index, limit). On success sets *list (its packed count) and *prefix_length
// (n in form B, 0 in form A).
bool FindTailList(const std::uint8_t* index, const std::uint8_t* limit, const std::uint8_t* text,
                  std::size_t remaining, const std::uint8_t** list, std::size_t* prefix_length);
