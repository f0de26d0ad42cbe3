// The global atom table: strings registered under 16-bit numbers.
//
// Unlike Windows' table this one belongs to the process, not to the whole
// system: atoms are shared by every library and thread of the process (all
// calls are thread-safe) but another process does not see them.
//
// String atoms are 0xC000..0xFFFF. A string matches case-insensitively
// (upper case of the ANSI code page) and keeps the spelling of its first
// addition; each addition counts a reference, each deletion removes one, and
// the atom goes with the last. Integer atoms 1..0xBFFF are written "#123"
// (decimal) or passed as MAKEINTATOM(123); they are not stored and not
// counted.
#pragma once

#include "platform/com/types.h"

using ATOM = WORD;

constexpr ATOM kMaxIntegerAtom = 0xBFFF;
constexpr ATOM kFirstStringAtom = 0xC000;
constexpr int kMaxAtomNameLength = 255;

// An integer atom disguised as a string pointer, as Windows does it.
inline LPCSTR MAKEINTATOM(ATOM atom) {
  return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(atom));
}

// The atom for `name`, added or with one more reference. 0 on failure:
// ERROR_INVALID_PARAMETER for a null or empty name, a name over 255
// characters or an integer atom outside 1..0xBFFF; ERROR_NOT_ENOUGH_MEMORY
// when all 16384 string atoms are in use.
ATOM GlobalAddAtomA(LPCSTR name);
// The atom for `name` without adding a reference; 0 with ERROR_FILE_NOT_FOUND
// when it is not in the table (integer atoms are always found).
ATOM GlobalFindAtomA(LPCSTR name);
// Copies the atom's string ("#123" for an integer atom) into `buffer` of
// `size` bytes, cut to size-1 bytes when longer, with a zero; returns the
// number of bytes copied. 0 for an unknown atom (ERROR_INVALID_HANDLE) or a
// missing buffer (ERROR_INVALID_PARAMETER).
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size);
// Removes one reference: 0 on success (always for an integer atom), the
// atom itself when it is unknown (ERROR_INVALID_HANDLE).
ATOM GlobalDeleteAtom(ATOM atom);
