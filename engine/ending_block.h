// EndingBlock: the endings that may follow a stem. Many keyword entries and
// tail records share one block; a dictionary stores its blocks back to back
// and names them by id (from 1; 0 means "no ending").
//
//   offset  width  field
//   ------  -----  ---------------------------------------------------------
//      0      2    block length in bytes, this field included (u16, <= 32768)
//      2      1    max ending length: the longest ending in the block
//      3      1    bare stem flag: 1 when the stem alone is a valid form
//      4     32    bucket table: entry b (0..31) is the offset, counted from
//                  byte 36, of the list of endings whose last byte has b as
//                  its low five bits; 255 means no list
//     36   rest    the lists; each is a count byte n followed by n endings,
//                  each ending a length byte k and k bytes
//
// Example, the forms {cars, car} over the stem "car" (39 bytes):
//   27 00 01 01 | FF x19, 00 (bucket 19: 's'), FF x12 | 01 01 73
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/byte_coding.h"

constexpr std::size_t kEndingBlockLengthOffset = 0;
constexpr std::size_t kEndingBlockMaxEndingOffset = 2;
constexpr std::size_t kEndingBlockBareStemOffset = 3;
constexpr std::size_t kEndingBlockBucketsOffset = 4;
constexpr std::size_t kEndingBlockBucketCount = 32;
constexpr std::size_t kEndingBlockListsOffset = 36;
constexpr std::size_t kEndingBlockHeaderSize = kEndingBlockListsOffset;
constexpr std::size_t kMaxEndingBlockSize = 32768;
constexpr std::uint8_t kNoBucketList = 255;
constexpr std::size_t kMaxBucketListStart = 254;
constexpr std::size_t kMaxEndingsPerList = 255;
constexpr std::size_t kMaxEndingLength = 255;
static_assert(kEndingBlockBucketsOffset + kEndingBlockBucketCount == kEndingBlockListsOffset);

inline unsigned EndingBucket(std::uint8_t last_byte) { return last_byte & 0x1Fu; }

// Builds the block for forms that all begin with the same `stem_length`
// bytes, in the order the compiler sorts them (endings of one bucket next to
// each other). A form exactly stem_length long sets the bare stem flag.
// Fails (nullopt) when an ending is 256 bytes or longer, a bucket's endings
// are not adjacent, a list starts beyond byte 36 + 254, a list would hold
// more than 255 endings, or the block would exceed 32768 bytes.
std::optional<ByteBuffer> BuildEndingBlock(std::span<const std::string_view> forms,
                                           std::size_t stem_length);

// Whether `block` (the block's bytes: the data from its offset to the end of
// the block data) accepts `ending`. Reads stay inside the block length and
// inside `block`; a block that is cut short or inconsistent accepts nothing.
bool EndingBlockAccepts(std::span<const std::uint8_t> block, const std::uint8_t* ending,
                        std::size_t ending_length);
