// BSTR: a UTF-16 string whose 32-bit byte length sits just before the first
// character and which is followed by a zero character. A null BSTR counts as
// the empty string everywhere. Allocated only by the Sys* functions below, so
// that any library of the process may free what another allocated. The
// allocators answer null when out of memory or when the byte length would
// not fit in 32 bits.
#pragma once

#include "platform/com/types.h"

using BSTR = OLECHAR*;

BSTR SysAllocString(LPCOLESTR text);                    // null text -> null
BSTR SysAllocStringLen(LPCOLESTR text, UINT length);    // null text -> zeroed
BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length);  // length in bytes, may be odd
// The SysReAlloc* functions free *target and store a new string there,
// returning TRUE; on failure (null target, out of memory) FALSE with *target
// unchanged. `text` may point into *target. With a null text,
// SysReAllocString makes an empty string and SysReAllocStringLen keeps up to
// `length` characters of the old string and zero-fills the rest.
int SysReAllocString(BSTR* target, LPCOLESTR text);
int SysReAllocStringLen(BSTR* target, LPCOLESTR text, UINT length);
void SysFreeString(BSTR text);                          // null is fine
UINT SysStringLen(BSTR text);                           // characters; 0 for null
UINT SysStringByteLen(BSTR text);                       // bytes; 0 for null
