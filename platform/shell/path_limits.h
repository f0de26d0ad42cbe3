// The Windows path limit: the size, terminating zero included, of the path
// buffers that callers hand to the shell calls.
#pragma once

#include "platform/com/types.h"

constexpr DWORD MAX_PATH = 260;
