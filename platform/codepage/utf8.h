// UTF-8 <-> UTF-16 with the replacement rules of Windows (Vista and later):
// an ill-formed UTF-8 sequence (stray continuation byte, truncated or
// overlong sequence, encoded surrogate, code point above U+10FFFF) becomes
// one U+FFFD per maximal ill-formed subpart; an unpaired UTF-16 surrogate
// becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

constexpr char16_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-16 form of `text` to `out`; false when anything was replaced.
bool AppendUtf16FromUtf8(std::string_view text, std::u16string* out);
// Appends the UTF-8 form of `text` to `out`; false when anything was replaced.
bool AppendUtf8FromUtf16(std::u16string_view text, std::string* out);
