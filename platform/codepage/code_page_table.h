// The byte <-> UTF-16 tables of the single-byte code pages this layer knows:
// windows-1250, windows-1251, windows-1252 and cp866.
#pragma once

#include <array>
#include <utility>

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
  bool FromWide(char16_t wide, unsigned char* byte) const;

 private:
  UINT number_;
  std::array<char16_t, 256> to_wide_;
  std::array<std::pair<char16_t, unsigned char>, 128> reverse_;  // upper half, by code point
};

// The table of code page `number`; null for an unknown number.
const SingleByteCodePage* FindSingleByteCodePage(UINT number);
