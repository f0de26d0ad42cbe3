// The process's ANSI code page: how the setting is read, and its table.
#pragma once

#include "platform/codepage/code_page_table.h"
#include "platform/com/types.h"

constexpr UINT kDefaultAnsiCodePage = 1251;

// The code page a VORLEX_CODEPAGE value names: its decimal number when this
// layer supports it. Null or empty gives the default with *recognised true;
// any other text gives the default with *recognised false.
UINT CodePageFromSetting(const char* value, bool* recognised);

// The table of GetACP().
const SingleByteCodePage& AnsiCodePage();
