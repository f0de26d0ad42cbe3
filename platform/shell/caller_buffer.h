// Copying a result into a caller's character buffer by Windows' rule for
// folder queries: when `text` and its zero fit in `size` bytes, copy both
// and return the length without the zero; otherwise leave the buffer alone
// and return the size needed, zero included (so a null buffer with size 0
// asks for the size).
#pragma once

#include <string_view>

#include "platform/com/types.h"

DWORD CopyToCallerBuffer(std::string_view text, LPSTR buffer, DWORD size);
