#include "keyword_learning/word_tokenizer.h"

#include <array>
#include <string>

namespace {

enum ByteClass : unsigned char { kOrdinary, kSpace, kPunctuation };

constexpr std::array<unsigned char, 256> MakeByteClasses() {
  std::array<unsigned char, 256> classes{};
  for (unsigned char c : std::string_view(" \r\n")) classes[c] = kSpace;
  for (unsigned char c : std::string_view(".,!?;:\"'(){}[]-/")) classes[c] = kPunctuation;
  return classes;
}
constexpr std::array<unsigned char, 256> kByteClasses = MakeByteClasses();

bool IsAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// Appends the lower-case form of the Russian letter encoded as the two
// bytes lead, trail (U+0401, U+0410..U+044F, U+0451); false for any other.
bool AppendRussianLetter(unsigned char lead, unsigned char trail, std::string& out) {
  unsigned code = ((lead & 0x1Fu) << 6) | (trail & 0x3Fu);
  if (code == 0x401 || code == 0x451) code = 0x435;  // ё is written е
  if (code >= 0x410 && code <= 0x42F) code += 0x20;
  if (code < 0x430 || code > 0x44F) return false;
  out += static_cast<char>(0xC0 | (code >> 6));
  out += static_cast<char>(0x80 | (code & 0x3F));
  return true;
}

}  // namespace

void TokenizeWords(std::string_view text, LearningLanguage language, WordSink& sink) {
  const bool russian = language == LearningLanguage::kRussian;
  std::string word;
  bool previous_handed_on = false;  // the last word was a word of the language
  bool only_spaces_since = false;   // nothing but spaces since that word
  std::size_t i = 0;
  const std::size_t size = text.size();
  while (i < size) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const unsigned char byte_class = kByteClasses[c];
    if (byte_class != kOrdinary) {
      if (byte_class == kPunctuation) only_spaces_since = false;
      ++i;
      continue;
    }
    // An engine word: letters of the language, or anything else.
    word.clear();
    bool letters_only = true;
    while (i < size && kByteClasses[static_cast<unsigned char>(text[i])] == kOrdinary) {
      const unsigned char b = static_cast<unsigned char>(text[i]);
      if (IsAsciiLetter(b)) {
        word += static_cast<char>(b | 0x20);
        ++i;
      } else if (russian && (b == 0xD0 || b == 0xD1) && i + 1 < size &&
                 AppendRussianLetter(b, static_cast<unsigned char>(text[i + 1]), word)) {
        i += 2;
      } else {
        letters_only = false;
        ++i;
      }
    }
    const bool one_letter =
        word.size() == 1 || (word.size() == 2 && static_cast<unsigned char>(word[0]) >= 0x80);
    if (letters_only && !word.empty() && !one_letter && word.size() <= kMaxLearnedWordBytes) {
      sink.Word(word, previous_handed_on && only_spaces_since);
      previous_handed_on = true;
    } else {
      previous_handed_on = false;
    }
    only_spaces_since = true;
  }
}
