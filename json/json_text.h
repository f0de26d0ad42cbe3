// JSON string literals for text the program did not make.
#pragma once

#include <string>
#include <string_view>

namespace vxjson {

// The text as a JSON string: quote, backslash and control characters (DEL
// too) escaped, well-formed UTF-8 copied as it is. Bytes that are not
// well-formed UTF-8 (file names from the command line, host paths, a
// damaged store's texts) become U+FFFD, one for each byte that starts no
// well-formed sequence, so the result is always valid JSON and never
// throws.
std::string JsonQuote(std::string_view utf8);

}  // namespace vxjson
