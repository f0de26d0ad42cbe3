// Learned terms as keyword source lines, merged with a hand-kept source.
//
// A term becomes one line: its forms as a variant list ("{court,courts}",
// or the single form alone), for a phrase the forms of its first word, a
// space and those of its second, then "|" and the group number:
//   {court,courts}|2
//   {court,courts} {martial}|1   is written  {court,courts} martial|1
// Learned lines are sorted by their first word's forms, a word's own line
// before its phrases, so that they stand together and form one group for
// the compiler.
//
// Hand-kept lines come first, exactly as written, and win: a learned line
// is left out when a hand line has a form of its first word and, for a
// phrase, a form of its second word (or, for a single word, no second word
// either).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "keyword_learning/term_selection.h"

std::string KeywordLineOf(const LearnedTerm& term);

// The hand-kept lines of `hand_source` (UTF-8; any line ends; empty lines
// dropped) followed by the lines of `terms` that no hand line covers. Lines
// end in "\n"; with `final_line_end` false the last has none (word lists).
std::string MergeKeywordSource(std::string_view hand_source, const std::vector<LearnedTerm>& terms,
                               bool final_line_end, std::size_t* learned_lines = nullptr);

// The lines of hand-kept source `first`, then those of `second` that no
// line before them covers (in the sense of MergeKeywordSource), each ending
// in "\n".
std::string JoinHandSources(std::string_view first, std::string_view second);

// The forms of the first word and of the rest of a keyword source line
// ("{a,b} c|2": {a, b} and {c}); used to find the lines a hand source covers.
struct KeywordLineForms {
  std::vector<std::string> head, tail;
};
KeywordLineForms FormsOfKeywordLine(std::string_view line);
