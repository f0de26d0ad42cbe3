// JSON string literal for UTF-8 text.
#pragma once

#include <string>
#include <string_view>

// The text as a JSON string: quote, backslash and control characters
// escaped, well-formed UTF-8 copied as it is. Bytes that are not well-formed
// UTF-8 (names the program did not make: file names from the command line,
// host paths, a damaged store's texts) become U+FFFD, so the result is
// always valid JSON.
std::string JsonQuote(std::string_view utf8);
