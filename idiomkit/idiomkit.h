// libidiomkit.so: the language library. The engine and the keyword editor
// bind these C entry points by name; each stands for one ordinal of the
// product's language library:
//
//   ordinal | entry point        | used by
//   --------+--------------------+------------------------------------------
//      10   | NormalizeWord      | keyword editor: the normal form of a word
//      12   | DirectionTextPass  | NormalizeText: the last step over a text
//      32   | CompareWords       | keyword editor: are two words the same?
//
// Every direction is treated alike here: the direction argument is accepted
// and otherwise unused. Text is 8-bit in the process's ANSI code page.
#pragma once

#include <cstdint>

#define IDIOMKIT_API extern "C" __attribute__((visibility("default")))

constexpr int kIdiomkitOrdinalNormalizeWord = 10;
constexpr int kIdiomkitOrdinalDirectionTextPass = 12;
constexpr int kIdiomkitOrdinalCompareWords = 32;

// Ordinal 12. Rewrites text[0, length) in place: every upper-case letter of
// the ANSI code page (Latin and Cyrillic among them) becomes its lower-case
// letter, one byte at a time, so that any cut of a text into stretches gives
// the same bytes. The length never changes and no byte outside the stretch
// is touched. Returns 0; -1 (and touches nothing) when text is null and
// length is not 0.
IDIOMKIT_API int DirectionTextPass(std::uint16_t direction, char* text, std::uint16_t length);

// Not an ordinal of the product's library: the byte map that
// DirectionTextPass applies for `direction`, 256 entries, so that a caller
// may fold a text while it writes it. DirectionTextPass(direction, text, n)
// sets text[i] = map[text[i]] for every i < n. Null for a direction whose
// pass is not a byte map (none yet). The map is built from
// DirectionTextPass itself, once, and lives as long as the library.
IDIOMKIT_API const unsigned char* DirectionTextPassByteMap(std::uint16_t direction);

// Ordinal 10. The normal form of a zero-terminated word: blanks (space, tab,
// CR, LF) trimmed at both ends, every inner run of blanks replaced by one
// space, letters folded to lower case as by DirectionTextPass. The result is
// zero-terminated and owned by the library; it stays valid until the next
// NormalizeWord call on the same thread (CompareWords does not disturb it).
// A null text gives "".
IDIOMKIT_API const char* NormalizeWord(std::uint16_t direction, const char* text);

// Ordinal 32. 0 when the two zero-terminated words have the same normal
// form (see NormalizeWord); otherwise <0 or >0 as the first differing byte
// of the normal forms compares (unsigned). A null word counts as "".
IDIOMKIT_API int CompareWords(std::uint16_t direction, const char* first, const char* second);
