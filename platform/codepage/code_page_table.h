// The byte <-> UTF-16 tables of the single-byte code pages this layer knows:
// windows-1250, windows-1251, windows-1252 and cp866.
//
// Both directions go by table: a byte indexes 256 code units; a code unit's
// high byte picks one of the pages of 256 bytes (the page of the code units
// the code page has no byte for is all zero), its low byte the byte. The
// whole-string conversions take 16 ASCII characters at a time (SSE2 on
// x86-64, a portable loop elsewhere).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/com/types.h"

class SingleByteCodePage {
 public:
  // `upper_half` gives the code points of bytes 0x80..0xFF; 0x00..0x7F are ASCII.
  SingleByteCodePage(UINT number, const char16_t (&upper_half)[128]);
  SingleByteCodePage(const SingleByteCodePage&) = delete;  // tables live for the process
  SingleByteCodePage& operator=(const SingleByteCodePage&) = delete;

  UINT number() const { return number_; }
  // Every byte has a UTF-16 code unit (never a surrogate).
  char16_t ToWide(unsigned char byte) const { return to_wide_[byte]; }
  // False when the code page has no byte for `wide`.
  bool FromWide(char16_t wide, unsigned char* byte) const {
    const unsigned char b = pages_[page_of_high_byte_[wide >> 8]][wide & 0xFF];
    if (b == 0 && wide != 0) return false;
    *byte = b;
    return true;
  }

  // text[0, length) to UTF-16 at out (room for length code units).
  void ToWide(const char* text, std::size_t length, char16_t* out) const;
  // text[0, length) to bytes at out (room for length bytes); a code unit
  // without a byte becomes `replacement`. Returns whether one did.
  bool FromWide(const char16_t* text, std::size_t length, char* out, char replacement) const;

 private:
  using Page = std::array<unsigned char, 256>;
  UINT number_;
  std::array<char16_t, 256> to_wide_;
  std::array<std::uint8_t, 256> page_of_high_byte_;  // into pages_
  std::vector<Page> pages_;                          // pages_[0]: no byte for any
};

// The table of code page `number`; null for an unknown number.
const SingleByteCodePage* FindSingleByteCodePage(UINT number);
