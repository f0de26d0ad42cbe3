// Byte-wise upper and lower case of a single-byte code page: a byte goes to
// UTF-16, takes its simple case, and comes back when the code page holds
// the result; otherwise it stays as it is.
#pragma once

#include <array>

#include "platform/codepage/code_page_table.h"

struct CaseMap {
  std::array<unsigned char, 256> upper;
  std::array<unsigned char, 256> lower;
};

CaseMap BuildCaseMap(const SingleByteCodePage& code_page);

// The map of the ANSI code page, built once.
const CaseMap& AnsiCaseMap();
