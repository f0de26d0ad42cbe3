// KeywordHash: the hash of a stem that keyword entries carry and the
// matcher looks words up by.
#pragma once

#include <cstddef>
#include <cstdint>

// The running value before the final step: h = h * 33 + b over the bytes,
// each byte taken as a signed 8-bit value, in 32 bits with wrap-around.
inline std::uint32_t KeywordHashStep(std::uint32_t h, std::uint8_t byte) {
  return h * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(byte)));
}

// The final step: the absolute value, except that -2147483648 stays as it is.
inline std::int32_t KeywordHashFinish(std::uint32_t h) {
  const auto value = static_cast<std::int32_t>(h);
  return value < 0 ? static_cast<std::int32_t>(0u - h) : value;
}

// "abc" -> 108966, "\xE0" -> 32, "\xE0\xE1" -> 1087, "" -> 0.
std::int32_t KeywordHash(const void* bytes, std::size_t length);
