// Splitting a subkey path ("Software\\Kestrelon\\Vorlex 5") into key names.
#pragma once

#include <string>
#include <vector>

#include "platform/com/types.h"

// Longest key name (one component), in characters.
constexpr size_t kMaxKeyNameLength = 255;
// Longest value name, in characters.
constexpr size_t kMaxValueNameLength = 16383;

// Null and "" give no names. A leading backslash gives ERROR_BAD_PATHNAME;
// repeated backslashes count as one and a trailing one is ignored; a name
// longer than kMaxKeyNameLength gives ERROR_INVALID_PARAMETER.
LONG SplitKeyPath(LPCSTR sub_key, std::vector<std::string>* names);
