/*
 * Takes keyword source text apart without copying: phrases, tails and forms are views into the
 * caller's text, which must outlive them. The reader yields one phrase and group number per usable
 * line; HeadLength and TailOf split the phrase, and ReadForms splits a head or tail into its
 * variants. Malformed text raises no error here: it gives fewer forms or a fallback number, and
 * the caller judges the result.
 */
#include "engine/keyword_source_syntax.h"

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

bool KeywordSourceLineReader::Next(KeywordSourceLine* line) {
  for (;;) {
    // Bars at the start of a line are skipped like line breaks, so "||x|2" reads as "x" with group
    // 2.
    while (position_ < text_.size() &&
           (IsLineBreak(text_[position_]) || text_[position_] == '|')) {
      ++position_;
    }
    if (position_ >= text_.size()) return false;
    std::size_t end = position_;
    while (end < text_.size() && !IsLineBreak(text_[end])) ++end;
    const std::string_view whole = text_.substr(position_, end - position_);
    position_ = end;

    // The first bar ends the phrase. In "x|2|9" the number parser stops at the second bar, giving
    // 2.
    const std::size_t bar = whole.find('|');
    std::string_view phrase = whole.substr(0, bar);
    while (!phrase.empty() && phrase.back() == ' ') phrase.remove_suffix(1);
    if (phrase.empty()) continue;
    line->phrase = phrase;
    line->group = bar == std::string_view::npos ? kDefaultGroupNumber
                                                : ParseGroupNumber(whole.substr(bar + 1));
    return true;
  }
}

std::int16_t ParseGroupNumber(std::string_view text) {
  // Nothing after the bar means the default, whereas text without digits falls through to 0.
  if (text.empty()) return kDefaultGroupNumber;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Only the low 16 bits are kept, so the digits may wrap freely.
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

std::size_t HeadLength(std::string_view phrase) {
  if (phrase.size() > 1 && phrase[0] == '{' && phrase[1] != ' ') {
    for (std::size_t q = 1; q < phrase.size(); ++q) {
      // A brace after a space does not close the list. "{car,cars} dealer" gives 10; a list that
      // never closes is cut at its first space.
      if (phrase[q] == '}' && phrase[q - 1] != ' ') return q + 1;
    }
  }
  const std::size_t space = phrase.find(' ');
  return space == std::string_view::npos ? phrase.size() : space;
}

bool ContinuesHead(std::string_view phrase, std::string_view head) {
  return phrase.starts_with(head) && (phrase.size() == head.size() || phrase[head.size()] == ' ');
}

std::string_view TailOf(std::string_view phrase, std::size_t head_length) {
  if (phrase.size() <= head_length + 1) return {};
  return phrase.substr(head_length + 1);
}

bool IsVariantList(std::string_view text) {
  return text.size() >= 2 && text.front() == '{' && text.back() == '}';
}

void ReadForms(std::string_view text, std::vector<SourceForm>* forms) {
  if (!IsVariantList(text)) {
    forms->push_back({text, 0});
    return;
  }
  const std::size_t final_brace = text.size() - 1;
  // Forms lie between the braces: "{}" holds none, and a comma just before
  // the final brace ends the last form.
  for (std::size_t start = 1; start < final_brace;) {
    std::size_t q = start;
    while (text[q] != ',' && text[q] != '}') ++q;  // stops at the final brace at the latest
    // A space on either side of a comma drops the form before it, and so does a closing brace that
    // is not the final one: "{a ,b}" yields only "b". Empty forms are kept, so "{,a}" yields ""
    // and "a".
    const bool dropped = text[q] == ','
                             ? (text[q - 1] == ' ' || text[q + 1] == ' ')
                             : q != final_brace;
    if (!dropped) {
      // The second value is the byte just before the form, the opening brace for the first one;
      // text that is no list gets 0.
      forms->push_back({text.substr(start, q - start), static_cast<std::uint8_t>(text[start - 1])});
    }
    start = q + 1;
  }
}
