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
  return table;
}

constexpr ClassTable kTextModeClasses = MakeClassTable(false);
constexpr ClassTable kKeywordSourceClasses = MakeClassTable(true);

}  // namespace

std::string NormalizeSeparators(std::string_view text, unsigned options) {
  const bool breaks_to_spaces = (options & kBreaksToSpaces) != 0;
  const bool keyword_source_mode = (options & kKeywordSourceMode) != 0;
  const ClassTable& classes = keyword_source_mode ? kKeywordSourceClasses : kTextModeClasses;

  std::string out;
  out.reserve(2 * text.size() + 3);
  bool at_separator = true;
  unsigned char previous_special = 0;  // a byte of no class

  for (char ch : text) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte == 0) break;
    std::uint8_t cls = classes[byte];
    if (cls == 0) {
      out.push_back(ch);
      at_separator = false;
      continue;
    }
    if (cls & kLineBreak) {
      if (breaks_to_spaces) {
        byte = ' ';
        cls = classes[byte];
      } else {
        while (!out.empty() && out.back() == ' ') out.pop_back();
      }
    }
    if (cls & kSpace) {
      if (!at_separator) {
        out.push_back(' ');
        at_separator = true;
      }
    } else {
      const bool punctuation = (cls & kPunctuation) != 0;
      if (!at_separator && punctuation &&
          !(keyword_source_mode && (classes[previous_special] & kBraceOrComma))) {
        out.push_back(' ');
      }
      out.push_back(static_cast<char>(byte));
      at_separator = (cls & kLineBreak) != 0;
      if (punctuation) {
        out.push_back(' ');
        at_separator = true;
      }
    }
    previous_special = byte;
  }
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
