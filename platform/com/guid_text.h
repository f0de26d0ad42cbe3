// The registry text form of a GUID as 8-bit text:
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", 38 characters, Data1..Data3 as
// big-endian hex numbers, then the eight bytes of Data4 in order (two before
// the last hyphen, six after it).
#pragma once

#include <string>
#include <string_view>

#include "platform/com/guid.h"

inline constexpr std::size_t kGuidTextLength = 38;  // without a terminating zero

// Upper-case hex digits, with braces.
std::string GuidToString(const GUID& guid);

// Accepts exactly the braced form, hex digits of either case, nothing before
// or after it. On failure returns false and leaves *guid unchanged.
bool GuidFromString(std::string_view text, GUID* guid);
