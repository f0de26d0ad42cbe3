// The whole-string conversions of SingleByteCodePage: 16 ASCII characters
// at a time, the rest by table.
#include "platform/codepage/code_page_table.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Goes through the text in blocks of up to 16 and chooses the path anew for each, so one non-ASCII
// byte slows down only its own block. With SSE2, 40 ASCII bytes take two vector steps and the last
// 8 go by table.
void SingleByteCodePage::ToWide(const char* text, std::size_t length, char16_t* out) const {
  const auto* in = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  while (i < length) {
#if defined(__SSE2__)
    if (length - i >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      // The mask collects the top bit of each byte; zero means all 16 are below 0x80.
      if (_mm_movemask_epi8(bytes) == 0) {
        const __m128i zero = _mm_setzero_si128();
        // Interleaving with zeros puts a zero high byte after each text byte, which on
        // little-endian x86 is the code unit of the same value.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
        i += 16;
        continue;
      }
    }
#endif
    // One block of 16 (or what is left) by table.
    const std::size_t stop = length - i < 16 ? length : i + 16;
    for (; i < stop; ++i) out[i] = to_wide_[in[i]];
  }
}

bool SingleByteCodePage::FromWide(const char16_t* text, std::size_t length, char* out,
                                  char replacement) const {
  bool replaced = false;
  std::size_t i = 0;
  while (i < length) {
#if defined(__SSE2__)
    if (length - i >= 16) {
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 8));
      // All 16 below 0x80: no bit above the low seven in any of them.
      const __m128i above = _mm_and_si128(_mm_or_si128(low, high), _mm_set1_epi16(static_cast<short>(0xFF80)));
      // low and high were merged into 8 lanes, and each lane that is zero sets two mask bits, so
      // 0xFFFF means all 16 code units passed.
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) == 0xFFFF) {
        // The pack saturates, but values below 0x80 pass through it unchanged.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
        i += 16;
        continue;
      }
    }
#endif
    const std::size_t stop = length - i < 16 ? length : i + 16;
    for (; i < stop; ++i) {
      unsigned char byte;
      // byte is set only on success, so it must not be read in the other branch.
      if (FromWide(text[i], &byte)) {
        out[i] = static_cast<char>(byte);
      } else {
        out[i] = replacement;
        replaced = true;
      }
    }
  }
  return replaced;
}
