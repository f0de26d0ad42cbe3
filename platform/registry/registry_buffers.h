// How the Reg* functions hand names and value data to the caller's
// buffers, by Windows' sizing rules.
#pragma once

#include <cstdint>
#include <string>

#include "platform/registry/registry.h"

// Whether `name` and its zero fit a buffer of *size characters.
bool NameFits(const std::string& name, const DWORD* size);
// Copies `name` and a zero (the caller checked NameFits) and sets *size to
// the name's length without the zero.
void CopyName(const std::string& name, LPSTR buffer, LPDWORD size);

// The data of a value: *type when asked; with data null, only *data_size
// (when given); with too small a buffer ERROR_MORE_DATA and the size
// needed. A string value (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) stored
// without its terminating zero gets one when the buffer has room; the size
// reported stays the stored size.
LONG DeliverValue(DWORD stored_type, const std::string& stored, LPDWORD type, LPBYTE data,
                  LPDWORD data_size);

// A FILETIME tick count into *time (when given).
void StoreFileTime(std::int64_t ticks, FILETIME* time);
