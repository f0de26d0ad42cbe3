// How a normalised text splits into the words the matcher looks at: a word
// starts after a space or a line break (or at the text's start) and, for
// matching, runs to the next space; its candidate ends add the words
// joined to it by " - " or " / ".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

constexpr std::size_t kMaxCandidateEnds = 10;

inline bool IsWordSeparator(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// The first word start at or after `position`: past any separators.
inline std::size_t SkipWordSeparators(std::string_view text, std::size_t position) {
  while (position < text.size() && IsWordSeparator(text[position])) ++position;
  return position;
}

// The start of the word after the one at `position`: past the next
// separator (a space or a line break) and any that follow it.
inline std::size_t NextWordStart(std::string_view text, std::size_t position) {
  while (position < text.size() && !IsWordSeparator(text[position])) ++position;
  return SkipWordSeparators(text, position);
}

// The first space of text[from, length), or length.
inline std::size_t NextSpace(const std::uint8_t* text, std::size_t from, std::size_t length) {
  const void* space = from < length ? std::memchr(text + from, ' ', length - from) : nullptr;
  return space == nullptr ? length
                          : static_cast<std::size_t>(static_cast<const std::uint8_t*>(space) - text);
}

// The candidate ends of the word at the start of text[0, length), `first`
// (its first space) given: the word, and each further word joined by
// " - " or " / ", at most kMaxCandidateEnds in all. Returns their count.
inline std::size_t CandidateEnds(const std::uint8_t* text, std::size_t length, std::size_t first,
                                 std::size_t (&ends)[kMaxCandidateEnds]) {
  std::size_t count = 0;
  std::size_t end = first;
  ends[count++] = end;
  while (count < kMaxCandidateEnds && length - end > 3 && text[end] == ' ' &&
         (text[end + 1] == '-' || text[end + 1] == '/') && text[end + 2] == ' ') {
    end = NextSpace(text, end + 3, length);
    ends[count++] = end;
  }
  return count;
}
