// The string-object forms of the conversions and of the case helpers.
#include <algorithm>

#include "platform/codepage/ansi_code_page.h"
#include "platform/codepage/case_map.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/utf8.h"

std::string AnsiFromUtf16(std::u16string_view text) {
  const SingleByteCodePage& code_page = AnsiCodePage();
  std::string result(text.size(), '\0');
  code_page.FromWide(text.data(), text.size(), result.data(), '?');
  return result;
}

// Every byte has a code unit, so this direction cannot fail and keeps the length.
std::u16string Utf16FromAnsi(std::string_view text) {
  const SingleByteCodePage& code_page = AnsiCodePage();
  std::u16string result(text.size(), u'\0');
  code_page.ToWide(text.data(), text.size(), result.data());
  return result;
}

std::string AnsiFromUtf8(std::string_view text) { return AnsiFromUtf16(Utf16FromUtf8(text)); }

std::string Utf8FromAnsi(std::string_view text) { return Utf8FromUtf16(Utf16FromAnsi(text)); }

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string result;
  AppendUtf8FromUtf16(text, &result);
  return result;
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string result;
  AppendUtf16FromUtf8(text, &result);
  return result;
}

std::string UpperAnsi(std::string_view text) {
  std::string result(text);
  const CaseMap& map = AnsiCaseMap();
  for (char& c : result) c = static_cast<char>(map.upper[static_cast<unsigned char>(c)]);
  return result;
}

// Orders by the upper-cased byte value, not by the alphabet: in windows-1251 ё counts as 0xA8 and
// so comes before а, which counts as 0xC0. When the common part is equal the shorter text comes
// first: "ab" against "ABC" gives -1. The bytes are read as unsigned, otherwise those from 0x80 up
// would sort before ASCII.
int CompareAnsiNoCase(std::string_view a, std::string_view b) {
  const CaseMap& map = AnsiCaseMap();
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const int x = map.upper[static_cast<unsigned char>(a[i])];
    const int y = map.upper[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}
