// BSTR: a UTF-16 string whose 32-bit byte length sits just before the first
// character and which is followed by a zero character. A null BSTR counts as
// the empty string everywhere. Allocated only by the Sys* functions below, so
// that any library of the process may free what another allocated.
#pragma once

#include "platform/com/types.h"

using BSTR = OLECHAR*;

BSTR SysAllocString(LPCOLESTR text);                    // null text -> null
BSTR SysAllocStringLen(LPCOLESTR text, UINT length);    // null text -> zeroed
BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length);  // length in bytes
int SysReAllocString(BSTR* target, LPCOLESTR text);
int SysReAllocStringLen(BSTR* target, LPCOLESTR text, UINT length);
void SysFreeString(BSTR text);                          // null is fine
UINT SysStringLen(BSTR text);                           // characters; 0 for null
UINT SysStringByteLen(BSTR text);                       // bytes; 0 for null
