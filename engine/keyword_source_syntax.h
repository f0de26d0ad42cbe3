// The syntax of keyword source text, after NormalizeText in keyword-source
// form: one phrase per line, optionally followed by "|" and a group number.
//
//   line    := "|"* phrase [ "|" group-number ] line-break
//   phrase  := head [ " " tail ]
//   head    := "{" form ("," form)* "}"   (a variant list, no space after
//                                          "{" nor before the "}")
//            | the bytes up to the first space
//
// A head or tail that starts with "{" and ends with "}" is a variant list of
// forms written out in full: {car,cars}. Everything else is a single form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

constexpr std::int16_t kDefaultGroupNumber = 1;

struct KeywordSourceLine {
  std::string_view phrase;  // without the spaces at its end; never empty
  std::int16_t group = kDefaultGroupNumber;
};

// Walks the lines of a keyword source. Line breaks and vertical bars at the
// start of a line are skipped; lines whose phrase is empty are skipped.
class KeywordSourceLineReader {
 public:
  explicit KeywordSourceLineReader(std::string_view text) : text_(text) {}
  bool Next(KeywordSourceLine* line);

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

// The group number of the text after the bar, up to the line break: leading
// spaces, an optional sign, digits; reading stops at the first other byte;
// no digits give 0; an empty text gives 1. Kept as its low 16 bits
// (70000 -> 4464), however many digits there are.
std::int16_t ParseGroupNumber(std::string_view text);

// The length of the phrase's head.
std::size_t HeadLength(std::string_view phrase);

// Whether the phrase starts with `head` and either ends there or goes on
// with a space.
bool ContinuesHead(std::string_view phrase, std::string_view head);

// What follows the head and the one byte after it; empty when the phrase is
// no longer than its head plus one byte.
std::string_view TailOf(std::string_view phrase, std::size_t head_length);

// One form of a head or tail, and the byte before it in the source (the
// opening brace or the comma), which sorts an empty form.
struct SourceForm {
  std::string_view text;
  std::uint8_t byte_before = 0;
};

bool IsVariantList(std::string_view text);

// Appends the forms of a head or a tail to *forms: the forms of a variant
// list, or the whole text as its only form. In a list, the forms lie
// between the braces; scanning from the start, a form ends at the next comma
// or closing brace; it is dropped when the comma that ends it has a space
// directly before or after it, or when a closing brace that is not the
// final one ends it. An empty form stands between two commas or after the
// opening brace ({,a}); none follows a comma before the final brace. A
// list may yield no form ({} or {a ,}).
void ReadForms(std::string_view text, std::vector<SourceForm>* forms);
