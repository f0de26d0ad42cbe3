/*
 * Runs KeywordHashStep over the bytes from 0, then applies KeywordHashFinish once.
 */
#include "engine/keyword_hash.h"

std::int32_t KeywordHash(const void* bytes, std::size_t length) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  std::uint32_t h = 0;
  for (std::size_t i = 0; i < length; ++i) h = KeywordHashStep(h, p[i]);
  return KeywordHashFinish(h);
}
