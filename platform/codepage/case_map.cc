/*
 * Works out both 256-entry tables in advance, so that a later case change is a single array
 * lookup. The process-wide map is built on first use from the ANSI code page and then stays fixed.
 */
#include "platform/codepage/case_map.h"

#include "platform/codepage/ansi_code_page.h"
#include "platform/codepage/unicode_case.h"

namespace {

unsigned char MapByte(const SingleByteCodePage& code_page, unsigned char byte,
                      char16_t (*change_case)(char16_t)) {
  const char16_t wide = code_page.ToWide(byte);
  const char16_t changed = change_case(wide);
  unsigned char result = byte;
  // In windows-1251 0xE0 is а, whose upper case has the byte 0xC0, so 0xC0 is returned. If the
  // changed letter has no byte, the input byte is returned.
  if (changed != wide && code_page.FromWide(changed, &result)) return result;
  return byte;
}

}  // namespace

CaseMap BuildCaseMap(const SingleByteCodePage& code_page) {
  CaseMap map;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    map.upper[b] = MapByte(code_page, byte, SimpleUpperCase);
    map.lower[b] = MapByte(code_page, byte, SimpleLowerCase);
  }
  return map;
}

const CaseMap& AnsiCaseMap() {
  static const CaseMap map = BuildCaseMap(AnsiCodePage());
  return map;
}
