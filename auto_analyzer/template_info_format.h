// The template information file "infobdb.tdx": the layout of its records
// and the keystream that scrambles them. Every value here is part of the
// file format: a file can only be read with the values that wrote it.
//
// The file is a sequence of 384-byte records: record 1 the header, records
// 2..n-1 one entry each, record n the trailer. Unscrambled, a record holds
// three 128-byte fields of 8-bit ANSI text, each ended by a zero byte (a
// field without one is 128 characters long):
//
//   offset  width  header            entry               trailer
//        0    128  not used          keyword file name   not used
//      128    128  not used          name tag            not used
//      256    128  signature text    advice name         trailer code text
//
// Each byte of the file, in file order from the first byte of the header,
// is XORed with the next key byte; the keystream is seeded once per file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace template_info {

inline constexpr std::size_t kRecordSize = 384;
inline constexpr std::size_t kFieldSize = 128;
inline constexpr std::size_t kKeywordFileField = 0;
inline constexpr std::size_t kNameTagField = 128;
inline constexpr std::size_t kAdviceNameField = 256;
// The header's signature and the trailer's code stand in the third field.
inline constexpr std::size_t kCheckField = 256;

// Compared over their length less one character: the last is not checked.
inline constexpr char kHeaderSignature[] = "VRLXTMPL05";  // ten characters
inline constexpr char kTrailerCode[] = "19970518";       // eight decimal digits

inline constexpr std::uint32_t kKeyMultiplier = 0x41C64E6Du;
inline constexpr std::uint32_t kKeyAddend = 0x00003039u;
inline constexpr std::uint32_t kKeySeed = 0x5EED1997u;

// The keystream generator: a 32-bit state, seeded with kKeySeed.
class Keystream {
 public:
  std::uint8_t NextByte() {
    std::uint32_t t = state_ * kKeyMultiplier + kKeyAddend;
    t >>= (state_ % 8u);
    state_ = t + 1u;
    return static_cast<std::uint8_t>(state_ & 0xFFu);
  }

 private:
  std::uint32_t state_ = kKeySeed;
};

// XORs every byte of `record` (in order) with the next key byte; the same
// call scrambles and unscrambles.
inline void UnscrambleRecord(std::span<std::uint8_t, kRecordSize> record, Keystream& keys) {
  for (std::uint8_t& byte : record) byte ^= keys.NextByte();
}

}  // namespace template_info
