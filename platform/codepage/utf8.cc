/*
 * Converts between UTF-8 and UTF-16 one code point at a time, appending to the caller's string
 * without clearing it. Both directions carry on after ill-formed input, put U+FFFD in its place
 * and report that through the result, so a caller can either accept the replacement or fail. The
 * decoder checks byte ranges while it reads, so a completed code point needs no second check.
 */
#include "platform/codepage/utf8.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Expects a code point up to U+10FFFF that is not a surrogate. U+1F600 less 0x10000 is 0xF600,
// which splits into 0x3D and 0x200 and gives D83D DE00.
void AppendCodePoint(char32_t code_point, std::u16string* out) {
  if (code_point < 0x10000) {
    out->push_back(static_cast<char16_t>(code_point));
  } else {
    code_point -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (code_point >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
  }
}

}  // namespace

bool AppendUtf16FromUtf8(std::string_view text, std::u16string* out) {
  bool clean = true;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out->push_back(lead);
      ++i;
      continue;
    }
    int trail_count;
    char32_t code_point;
    // The allowed range of the first trail byte narrows for some leads, so
    // that overlong forms, surrogates and values above U+10FFFF are
    // rejected at the earliest byte (this gives the maximal subparts).
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 could only begin overlong forms of ASCII, so they end in the last branch together
    // with stray continuation bytes and F5 to FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
      trail_count = 1;
      code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trail_count = 2;
      code_point = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trail_count = 3;
      code_point = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      out->push_back(kReplacementCharacter);
      clean = false;
      ++i;
      continue;
    }
    size_t j = i + 1;
    int taken = 0;
    for (; taken < trail_count && j < text.size(); ++taken, ++j) {
      const unsigned char trail = static_cast<unsigned char>(text[j]);
      if (taken == 0 ? (trail < low || trail > high) : !IsContinuation(trail)) break;
      code_point = (code_point << 6) | (trail & 0x3F);
    }
    if (taken == trail_count) {
      AppendCodePoint(code_point, out);
    } else {
      out->push_back(kReplacementCharacter);
      clean = false;
    }
    // Resumes at the byte that broke the sequence, not after it, since that byte may start a
    // character of its own: E2 82 7A gives U+FFFD and then z. As j is at least i + 1, the loop
    // still advances.
    i = j;
  }
  return clean;
}

bool AppendUtf8FromUtf16(std::u16string_view text, std::string* out) {
  bool clean = true;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t code_point = text[i];
    // The size check keeps a high surrogate at the end of the text from reading past it; the next
    // branch then replaces it. There only the lone unit is consumed, so D83D followed by z gives
    // U+FFFD and z.
    if (code_point >= 0xD800 && code_point <= 0xDBFF && i + 1 < text.size() &&
        text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      code_point = 0x10000 + ((code_point - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (code_point >= 0xD800 && code_point <= 0xDFFF) {
      code_point = kReplacementCharacter;
      clean = false;
    }
    if (code_point < 0x80) {
      out->push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (code_point >> 6)));
      out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
      out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (code_point >> 18)));
      out->push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
  }
  return clean;
}
