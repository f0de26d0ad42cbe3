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

// The length of the well-formed UTF-8 sequence at the start of `text`
// (which starts with a byte >= 0x80), or 0 when it is not one: a stray
// continuation byte, a truncated or overlong sequence, an encoded
// surrogate, a value above U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text);
