// Decimal text with thousands grouped: 1234567 -> "1,234,567", 0 -> "0".
#pragma once

#include <string>

#include "platform/com/types.h"

std::string FormatThousands(DWORD number);
