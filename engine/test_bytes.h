// For the tests: byte buffers written as hex ("27 00 01 01") and back.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/byte_coding.h"

// "27 00 ff" -> {0x27, 0x00, 0xFF}; spaces and '|' separate bytes.
inline ByteBuffer HexBytes(std::string_view hex) {
  ByteBuffer out;
  int nibbles = 0;
  unsigned value = 0;
  for (char c : hex) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    // Any other character is skipped, even between the two digits of a byte, so "2 7" gives 0x27
    // just as "27" does.
    if (digit < 0) continue;
    value = value * 16 + static_cast<unsigned>(digit);
    // A byte is stored only when its second digit arrives; an odd last digit is dropped, so "273"
    // gives just 0x27.
    if (++nibbles == 2) {
      out.push_back(static_cast<std::uint8_t>(value));
      nibbles = 0;
      value = 0;
    }
  }
  return out;
}

inline std::string HexOf(const std::uint8_t* data, std::size_t size) {
  std::string out;
  // Room for the longest piece: a space, two digits and the terminating zero.
  char buffer[4];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(buffer, sizeof buffer, i == 0 ? "%02X" : " %02X", data[i]);
    out += buffer;
  }
  return out;
}
inline std::string HexOf(const ByteBuffer& bytes) { return HexOf(bytes.data(), bytes.size()); }

inline ByteBuffer BytesOf(std::string_view text) { return ByteBuffer(text.begin(), text.end()); }
