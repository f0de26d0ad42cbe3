// Byte order and the packed count, shared by every compiled keyword format.
//
// All multi-byte numbers are little-endian. A packed count is one byte
// holding the count when it is at most 254; otherwise the byte 255 followed
// by the count as an unsigned 32-bit number (5 bytes in all).
//
// Decoders take the position and the limit (one past the last readable
// byte) and return the position after what they read, or null when it would
// run past the limit; they never read at or beyond the limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using ByteBuffer = std::vector<std::uint8_t>;

namespace engine_bytes {

constexpr std::uint8_t kPackedCountEscape = 255;
constexpr std::uint32_t kMaxShortPackedCount = 254;

inline std::uint16_t LoadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t LoadI16(const std::uint8_t* p) { return static_cast<std::int16_t>(LoadU16(p)); }
inline std::uint32_t LoadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t LoadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadU32(p)); }

inline void StoreU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void StoreU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline void AppendU8(ByteBuffer* out, std::uint8_t v) { out->push_back(v); }
inline void AppendU16(ByteBuffer* out, std::uint16_t v) {
  out->push_back(static_cast<std::uint8_t>(v));
  out->push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void AppendU32(ByteBuffer* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void AppendBytes(ByteBuffer* out, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

inline std::size_t PackedCountSize(std::uint32_t count) {
  return count <= kMaxShortPackedCount ? 1 : 5;
}
inline void AppendPackedCount(ByteBuffer* out, std::uint32_t count) {
  if (count <= kMaxShortPackedCount) {
    out->push_back(static_cast<std::uint8_t>(count));
  } else {
    out->push_back(kPackedCountEscape);
    AppendU32(out, count);
  }
}

inline bool HasBytes(const std::uint8_t* p, const std::uint8_t* limit, std::size_t n) {
  return p != nullptr && p <= limit && static_cast<std::size_t>(limit - p) >= n;
}

inline const std::uint8_t* DecodeU8(const std::uint8_t* p, const std::uint8_t* limit,
                                    std::uint8_t* v) {
  if (!HasBytes(p, limit, 1)) return nullptr;
  *v = *p;
  return p + 1;
}
inline const std::uint8_t* DecodeU16(const std::uint8_t* p, const std::uint8_t* limit,
                                     std::uint16_t* v) {
  if (!HasBytes(p, limit, 2)) return nullptr;
  *v = LoadU16(p);
  return p + 2;
}
inline const std::uint8_t* DecodeU32(const std::uint8_t* p, const std::uint8_t* limit,
                                     std::uint32_t* v) {
  if (!HasBytes(p, limit, 4)) return nullptr;
  *v = LoadU32(p);
  return p + 4;
}
inline const std::uint8_t* DecodePackedCount(const std::uint8_t* p, const std::uint8_t* limit,
                                             std::uint32_t* count) {
  std::uint8_t first = 0;
  p = DecodeU8(p, limit, &first);
  if (p == nullptr) return nullptr;
  if (first != kPackedCountEscape) {
    *count = first;
    return p;
  }
  return DecodeU32(p, limit, count);
}

}  // namespace engine_bytes
