/*
 * Walks text one UTF-8 character at a time and rewrites as visible escapes whatever a terminal
 * would act on. Escaped runs that loop for both printing functions, which differ only in its flag:
 * DecodeUtf8Character yields the next character, IsTerminalControl decides its fate and Hex writes
 * the escape. DescribeCharacter starts from a code point instead and builds its bytes with
 * EncodeUtf8. No state survives a call.
 */
#include "tools/vorlex_tmpl/report/terminal_text.h"

#include <cstdio>

namespace {

// The format must take exactly one unsigned. Even U+FFFFFFFF needs only ten characters and the
// terminator, so 16 bytes are enough.
std::string Hex(const char* format, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+0416 gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x16 = 0x96.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

std::size_t DecodeUtf8Character(std::string_view text, char32_t* code_point) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(0);
  std::size_t length;
  char32_t value;
  char32_t least;
  if (lead < 0x80) {
    *code_point = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  // The lead byte alone cannot rule these out: E0 80 80 has a valid shape but decodes to 0, below
  // the least value 0x800 for three bytes. *code_point is written only after this check, so a
  // failed call leaves it untouched.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *code_point = value;
  return length;
}

bool IsTerminalControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

namespace {

std::string Escaped(std::string_view utf8, bool keep_stray_bytes) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8Character(utf8, &c);
    if (length == 0) {
      const unsigned char byte = static_cast<unsigned char>(utf8.front());
      // 0x80 to 0x9F stay escaped even in file names, since a terminal in a single-byte encoding
      // may take them as C1 controls.
      if (keep_stray_bytes && byte >= 0xA0) {
        out += static_cast<char>(byte);
      } else {
        out += Hex("\\x%02X", byte);
      }
      // Dropping one byte, not the whole broken sequence, lets decoding resume at the next byte,
      // so valid text after a truncated lead is kept.
      utf8.remove_prefix(1);
      continue;
    }
    // A tab in a file name shows as space and moves nothing else.
    if (!IsTerminalControl(c) || (keep_stray_bytes && c == '\t')) {
      out.append(utf8.substr(0, length));
    } else if (c < 0x100) {
      // The code point is printed, not its bytes: C2 9B becomes \x9B.
      out += Hex("\\x%02X", static_cast<unsigned>(c));
    } else {
      out += Hex("\\u{%04X}", static_cast<unsigned>(c));
    }
    utf8.remove_prefix(length);
  }
  return out;
}

}  // namespace

std::string TerminalSafe(std::string_view utf8) { return Escaped(utf8, false); }

std::string TerminalSafeFileName(std::string_view name) { return Escaped(name, true); }

std::string DescribeCharacter(char32_t code_point) {
  const std::string code = Hex("U+%04X", static_cast<unsigned>(code_point));
  if (IsTerminalControl(code_point)) return code;
  return "'" + EncodeUtf8(code_point) + "' (" + code + ")";
}
