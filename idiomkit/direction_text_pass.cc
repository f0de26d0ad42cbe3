/*
 * Folds a stretch of text to lower case in place, and derives the byte map by running that same
 * fold once over all 256 byte values, so a change to the fold reaches the map too.
 */
#include "idiomkit/idiomkit.h"

#include <array>

#include "platform/codepage/codepage.h"

IDIOMKIT_API int DirectionTextPass(std::uint16_t /*direction*/, char* text, std::uint16_t length) {
  // Tested before the pointer, so null with length 0 succeeds.
  if (length == 0) return 0;
  if (text == nullptr) return -1;
  CharLowerBuffA(text, length);
  return 0;
}

IDIOMKIT_API const unsigned char* DirectionTextPassByteMap(std::uint16_t /*direction*/) {
  // Every direction folds alike, so one map serves them all.
  static const std::array<unsigned char, 256> map = [] {
    std::array<unsigned char, 256> bytes{};
    for (unsigned b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<unsigned char>(b);
    DirectionTextPass(0, reinterpret_cast<char*>(bytes.data()),
                      static_cast<std::uint16_t>(bytes.size()));
    return bytes;
  }();
  return map.data();
}
