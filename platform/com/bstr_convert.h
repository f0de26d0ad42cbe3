// BSTRs to and from 8-bit text. "Ansi" is the process's ANSI code page (see
// platform/codepage/codepage.h): a character it cannot hold becomes '?'.
// The whole length of a BSTR counts (embedded zeros included); a null BSTR
// is the empty string.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/com/scoped_bstr.h"

// Always an allocated string (empty for empty input); null only when out of
// memory. The caller frees it.
BSTR BstrFromAnsi(std::string_view text);
BSTR BstrFromUtf8(std::string_view text);

// A text result of an interface method: a new BSTR of `text` in *out and
// `status`, or E_OUTOFMEMORY with *out untouched.
HRESULT DeliverAnsiText(std::string_view text, BSTR* out, HRESULT status = S_OK);

std::string AnsiFromBstr(BSTR text);
std::string Utf8FromBstr(BSTR text);

// The characters of `text` without copying; empty for null.
std::u16string_view BstrView(BSTR text);
