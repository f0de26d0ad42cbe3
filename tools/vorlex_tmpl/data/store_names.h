// The rule for the names a store's JSON form gives (directions, their
// folders, templates, dictionaries, streams): no control character, NUL
// included, and no mark that reorders text on a terminal, so that a name
// read from an outside file can neither be cut short inside the store nor
// act on the terminal that lists it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Why the UTF-8 name breaks the rule ("holds the control character U+001B
// at byte 3"); nullopt when it keeps it.
std::optional<std::string> StoreNameProblem(std::string_view utf8_name);
