// CharUpperA and its relatives over the ANSI code page's case map.
#include <cstdint>

#include "platform/codepage/case_map.h"
#include "platform/codepage/codepage.h"

namespace {

void MapInPlace(const std::array<unsigned char, 256>& map, char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    text[i] = static_cast<char>(map[static_cast<unsigned char>(text[i])]);
  }
}

}  // namespace

char UpperAnsiChar(char c) {
  return static_cast<char>(AnsiCaseMap().upper[static_cast<unsigned char>(c)]);
}

char LowerAnsiChar(char c) {
  return static_cast<char>(AnsiCaseMap().lower[static_cast<unsigned char>(c)]);
}

// As on Windows, a "pointer" whose high bits are all zero carries a single
// character in its low byte; the result is that character upper-cased, in
// the same form.
LPSTR CharUpperA(LPSTR text) {
  const auto bits = reinterpret_cast<std::uintptr_t>(text);
  if (bits <= 0xFFFF) {
    if (bits == 0) return nullptr;
    const auto upper = static_cast<unsigned char>(UpperAnsiChar(static_cast<char>(bits & 0xFF)));
    return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(upper));
  }
  size_t length = 0;
  while (text[length] != '\0') ++length;
  MapInPlace(AnsiCaseMap().upper, text, length);
  return text;
}

DWORD CharUpperBuffA(LPSTR text, DWORD length) {
  if (text == nullptr) return 0;
  MapInPlace(AnsiCaseMap().upper, text, length);
  return length;
}

DWORD CharLowerBuffA(LPSTR text, DWORD length) {
  if (text == nullptr) return 0;
  MapInPlace(AnsiCaseMap().lower, text, length);
  return length;
}
