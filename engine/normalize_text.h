// NormalizeText: brings keyword sources and analysed texts into the one form
// that the compiler and the matcher compare byte by byte: words separated by
// single spaces, punctuation standing as a word of its own, no space at the
// start of a line; then the language library's direction text pass.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Independent flags.
enum NormalizeOptions : unsigned {
  kBreaksToSpaces = 1u << 0,     // a line break is treated as a space
  kKeywordSourceMode = 1u << 1,  // braces and comma are syntax, not punctuation
};

// The two combinations the engine uses.
constexpr unsigned kTextMode = kBreaksToSpaces;
constexpr unsigned kKeywordSourceForm = kKeywordSourceMode;

// The direction text pass (idiomkit ordinal 12): rewrites text[0, length)
// in place for a direction; its result is ignored.
using DirectionTextPassFunction = int (*)(std::uint16_t direction, char* text,
                                          std::uint16_t length);

// Stretches handed to the pass are cut at multiples of this length.
constexpr std::size_t kDirectionPassStretch = 32000;

// The separator steps alone, without the pass. The input ends at its first
// zero byte (or at its end). The result is at most twice the input long.
std::string NormalizeSeparators(std::string_view text, unsigned options);

// Calls `pass` for text[0, length) in stretches of kDirectionPassStretch
// bytes (the last one shorter) with the low 16 bits of dir_id; not at all
// for an empty text.
void RunDirectionTextPass(char* text, std::size_t length, std::int32_t dir_id,
                          DirectionTextPassFunction pass);

// NormalizeSeparators followed by idiomkit's direction text pass. When
// idiomkit gives the pass as a byte map that leaves the bytes below 128
// other than A..Z as they are, the map is applied while the text is written
// (the same bytes, one pass over the text); otherwise the pass runs over
// the result in stretches (RunDirectionTextPass).
std::string NormalizeText(std::string_view text, std::int32_t dir_id, unsigned options);
