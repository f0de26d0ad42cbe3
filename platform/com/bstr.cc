// Memory layout of a BSTR allocation (offsets from the start of the block
// that malloc returned; the BSTR points at offset 8):
//
//   offset  width   field
//   0       4       unused, keeps the characters 8-byte aligned
//   4       4       byte length n of the text, little-endian UINT
//   8       n       the text (n may be odd: SysAllocStringByteLen)
//   8 + n   2       zero OLECHAR (a zero byte pair, even after an odd n)
#include "platform/com/bstr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kPrefixOffset = 4;
constexpr std::size_t kTerminatorSize = sizeof(OLECHAR);
constexpr UINT kMaxByteLength = 0xFFFFFFFFu - kHeaderSize - kTerminatorSize;

char* BlockOf(BSTR text) { return reinterpret_cast<char*>(text) - kHeaderSize; }

// A new BSTR of `byte_length` bytes copied from `bytes`, or zero bytes when
// `bytes` is null; null when too long or out of memory.
BSTR Allocate(const void* bytes, std::size_t byte_length) {
  if (byte_length > kMaxByteLength) return nullptr;
  std::size_t block_size = kHeaderSize + byte_length + kTerminatorSize;
  char* block = static_cast<char*>(bytes == nullptr ? std::calloc(1, block_size)
                                                    : std::malloc(block_size));
  if (block == nullptr) return nullptr;
  std::memset(block, 0, kHeaderSize);
  UINT prefix = static_cast<UINT>(byte_length);
  std::memcpy(block + kPrefixOffset, &prefix, sizeof(prefix));
  if (bytes != nullptr) {
    std::memcpy(block + kHeaderSize, bytes, byte_length);
    std::memset(block + kHeaderSize + byte_length, 0, kTerminatorSize);
  }
  return reinterpret_cast<BSTR>(block + kHeaderSize);
}

std::size_t WideLength(LPCOLESTR text) {
  std::size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

}  // namespace

BSTR SysAllocString(LPCOLESTR text) {
  if (text == nullptr) return nullptr;
  return Allocate(text, WideLength(text) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(LPCOLESTR text, UINT length) {
  return Allocate(text, static_cast<std::size_t>(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length) { return Allocate(bytes, length); }

int SysReAllocString(BSTR* target, LPCOLESTR text) {
  if (target == nullptr) return FALSE;
  std::size_t length = text == nullptr ? 0 : WideLength(text);
  if (length > kMaxByteLength / sizeof(OLECHAR)) return FALSE;
  return SysReAllocStringLen(target, text == nullptr ? u"" : text, static_cast<UINT>(length));
}

int SysReAllocStringLen(BSTR* target, LPCOLESTR text, UINT length) {
  if (target == nullptr) return FALSE;
  // The new string is built before the old one goes: `text` may point into it.
  BSTR replacement = SysAllocStringLen(text, length);
  if (replacement == nullptr) return FALSE;
  if (text == nullptr && *target != nullptr) {
    UINT kept = std::min(SysStringLen(*target), length);
    std::memcpy(replacement, *target, kept * sizeof(OLECHAR));
  }
  SysFreeString(*target);
  *target = replacement;
  return TRUE;
}

void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(BlockOf(text));
}

UINT SysStringByteLen(BSTR text) {
  if (text == nullptr) return 0;
  UINT prefix;
  std::memcpy(&prefix, BlockOf(text) + kPrefixOffset, sizeof(prefix));
  return prefix;
}

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }
