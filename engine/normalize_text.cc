#include "engine/normalize_text.h"

#include <algorithm>
#include <array>

#include "idiomkit/idiomkit.h"

namespace {

// Byte classes; a byte of no class is an ordinary character.
enum ByteClass : std::uint8_t {
  kPunctuation = 1u << 0,
  kLineBreak = 1u << 1,
  kSpace = 1u << 2,
  kBraceOrComma = 1u << 3,
  kEndOfText = 1u << 4,  // the zero byte, where the input ends
};

using ClassTable = std::array<std::uint8_t, 256>;

constexpr ClassTable MakeClassTable(bool keyword_source_mode) {
  ClassTable table{};
  for (unsigned char c : {'.', '!', '?', ';', ':', '"', '\'', '(', ')', '[', ']', '-', '/'}) {
    table[c] |= kPunctuation;
  }
  if (!keyword_source_mode) {
    for (unsigned char c : {',', '{', '}'}) table[c] |= kPunctuation;
  }
  for (unsigned char c : {',', '{', '}'}) table[c] |= kBraceOrComma;
  table['\r'] |= kLineBreak;
  table['\n'] |= kLineBreak;
  table[' '] |= kSpace;
  table[0] |= kEndOfText;
  return table;
}

constexpr ClassTable kTextModeClasses = MakeClassTable(false);
constexpr ClassTable kKeywordSourceClasses = MakeClassTable(true);

}  // namespace

std::string NormalizeSeparators(std::string_view text, unsigned options) {
  const bool breaks_to_spaces = (options & kBreaksToSpaces) != 0;
  const bool keyword_source_mode = (options & kKeywordSourceMode) != 0;
  const ClassTable& classes = keyword_source_mode ? kKeywordSourceClasses : kTextModeClasses;

  // Written through a pointer into room for the longest result, then cut to
  // what was written.
  std::string out;
  out.resize(2 * text.size() + 3);
  char* const begin = out.data();
  char* p = begin;
  bool at_separator = true;
  unsigned char previous_special = 0;  // a byte of no class

  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = in + text.size();
  while (in != end) {
    unsigned char byte = *in++;
    std::uint8_t cls = classes[byte];
    if (cls == 0) {
      // A run of ordinary bytes, most of any text.
      *p++ = static_cast<char>(byte);
      while (in != end && classes[*in] == 0) *p++ = static_cast<char>(*in++);
      at_separator = false;
      continue;
    }
    if (cls & kEndOfText) break;
    if (cls & kLineBreak) {
      if (breaks_to_spaces) {
        byte = ' ';
        cls = classes[byte];
      } else {
        while (p != begin && p[-1] == ' ') --p;
      }
    }
    if (cls & kSpace) {
      if (!at_separator) {
        *p++ = ' ';
        at_separator = true;
      }
    } else {
      const bool punctuation = (cls & kPunctuation) != 0;
      if (!at_separator && punctuation &&
          !(keyword_source_mode && (classes[previous_special] & kBraceOrComma))) {
        *p++ = ' ';
      }
      *p++ = static_cast<char>(byte);
      at_separator = (cls & kLineBreak) != 0;
      if (punctuation) {
        *p++ = ' ';
        at_separator = true;
      }
    }
    previous_special = byte;
  }
  out.resize(static_cast<std::size_t>(p - begin));
  return out;
}

void RunDirectionTextPass(char* text, std::size_t length, std::int32_t dir_id,
                          DirectionTextPassFunction pass) {
  const auto direction = static_cast<std::uint16_t>(dir_id);
  for (std::size_t start = 0; start < length; start += kDirectionPassStretch) {
    const std::size_t stretch = std::min(kDirectionPassStretch, length - start);
    pass(direction, text + start, static_cast<std::uint16_t>(stretch));
  }
}

std::string NormalizeText(std::string_view text, std::int32_t dir_id, unsigned options) {
  std::string out = NormalizeSeparators(text, options);
  RunDirectionTextPass(out.data(), out.size(), dir_id, &DirectionTextPass);
  return out;
}
