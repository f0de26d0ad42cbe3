// The records of KeywordMatcher's word table, after each word's key
// (word_table.h): a packed count of hits, then the hits.
//
// Whole-word layout, a hit (one entry whose stem and an accepted ending
// spell the word), in the order FindMatches reports them:
//   offset  width  field
//   ------  -----  ---------------------------------------------------------
//      0      2    bits 0..13 set index; bit 15 own group follows; bit 14
//                  tail forms offset follows
//      2      2    own group number (signed 16-bit); only with bit 15
//   2 or 4    4    arena offset of the entry's tail forms (tail_forms.h);
//                  only with bit 14
// Stem layout, a hit (one entry with this stem), in entry order:
//      0      2    set index
//      2      4    entry number (into the matcher's list of records)
//
// Packed counts are those of byte_coding.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/byte_coding.h"

namespace matcher_records {

constexpr std::size_t kHitHeadSize = 2;
constexpr std::size_t kHitOwnGroupSize = 2;
constexpr std::size_t kHitTailOffsetSize = 4;
constexpr std::uint16_t kHitHasOwnGroup = 1u << 15;
constexpr std::uint16_t kHitHasTailForms = 1u << 14;
constexpr std::uint16_t kHitSetIndexMask = (1u << 14) - 1;
constexpr std::size_t kStemHitSize = 6;
// Running prefix hashes kept for the rule's stems: a stem ends at most 255
// bytes before its candidate end.
constexpr std::size_t kPrefixWindow = 256;

// A count the matcher wrote itself (no limit to check).
inline const std::uint8_t* ReadCount(const std::uint8_t* p, std::uint32_t* count) {
  if (*p != engine_bytes::kPackedCountEscape) {
    *count = *p;
    return p + 1;
  }
  *count = engine_bytes::LoadU32(p + 1);
  return p + 5;
}

inline std::uint8_t* WriteCount(std::uint8_t* p, std::uint32_t count) {
  if (count <= engine_bytes::kMaxShortPackedCount) {
    *p = static_cast<std::uint8_t>(count);
    return p + 1;
  }
  *p = engine_bytes::kPackedCountEscape;
  engine_bytes::StoreU32(p + 1, count);
  return p + 5;
}

}  // namespace matcher_records
