// WordHash: the 64-bit hash by which the matcher's word table finds a whole
// word (or a stem). Not the stored KeywordHash of an entry: this one spreads
// short, similar words over the whole table and costs a few loads and
// multiplies for the short words that texts are made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace word_hash_internal {

inline std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline std::uint64_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a ^ 0x9E3779B97F4A7C15ull) *
                                    (b ^ 0xD6E8FEB86659FD93ull);
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

}  // namespace word_hash_internal

// Reads exactly bytes[0, length).
inline std::uint64_t WordHash(const std::uint8_t* bytes, std::size_t length) {
  using namespace word_hash_internal;
  std::uint64_t a;
  std::uint64_t b;
  if (length >= 8) {
    std::uint64_t h = length;
    std::size_t i = 0;
    for (; i + 16 < length; i += 16) h = Mix(Load64(bytes + i) ^ h, Load64(bytes + i + 8));
    if (i + 8 < length) {
      h = Mix(Load64(bytes + i) ^ h, 0x2545F4914F6CDD1Dull);
    }
    a = Load64(bytes + length - 8) ^ h;
    b = h + 0x51ED270B27A0F1B3ull;
  } else if (length >= 4) {
    a = Load32(bytes) | (Load32(bytes + length - 4) << 32);
    b = length;
  } else if (length > 0) {
    a = (std::uint64_t{bytes[0]} << 16) | (std::uint64_t{bytes[length / 2]} << 8) | bytes[length - 1];
    b = length;
  } else {
    a = 0;
    b = 0;
  }
  return Mix(a, b ^ (std::uint64_t{length} << 56));
}
