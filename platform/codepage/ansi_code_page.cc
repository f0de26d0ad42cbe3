/*
 * Turns the VORLEX_CODEPAGE environment variable into a code page number and that number into a
 * table. Both are worked out on first use and kept in function-local statics, so changing the
 * variable later has no effect on a running process.
 */
#include "platform/codepage/ansi_code_page.h"

#include <cstdio>
#include <cstdlib>

#include "platform/codepage/codepage.h"

UINT CodePageFromSetting(const char* value, bool* recognised) {
  *recognised = true;
  if (value == nullptr || *value == '\0') return kDefaultAnsiCodePage;
  UINT number = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    // The bound is tested before the multiplication: number is at most 100000 when a digit is
    // added, so it reaches at most 1000009 and cannot wrap round to a supported value.
    if (*p < '0' || *p > '9' || number > 100000) {
      *recognised = false;
      return kDefaultAnsiCodePage;
    }
    number = number * 10 + static_cast<UINT>(*p - '0');
  }
  if (!IsSupportedCodePage(number)) {
    *recognised = false;
    return kDefaultAnsiCodePage;
  }
  return number;
}

UINT GetACP() {
  static const UINT code_page = [] {
    const char* value = std::getenv("VORLEX_CODEPAGE");
    bool recognised = false;
    const UINT number = CodePageFromSetting(value, &recognised);
    if (!recognised) {
      std::fprintf(stderr,
                   "vorlex: VORLEX_CODEPAGE=\"%s\" is not a supported code page; using %u\n", value,
                   static_cast<unsigned>(number));
    }
    return number;
  }();
  return code_page;
}

bool IsSupportedCodePage(UINT code_page) { return FindSingleByteCodePage(code_page) != nullptr; }

const SingleByteCodePage& AnsiCodePage() {
  // The dereference relies on GetACP returning a number that has a table: it is either one that
  // passed IsSupportedCodePage or the default, so the default must be one the lookup knows.
  static const SingleByteCodePage& table = *FindSingleByteCodePage(GetACP());
  return table;
}
