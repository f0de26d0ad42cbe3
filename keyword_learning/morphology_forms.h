// Word forms a morphology produces (for Russian, the forms that hunspell's
// unmunch expands from the hunspell-ru dictionary), added to the variant
// lists of the chosen terms: a short text shows a word in one or two of its
// case forms, the variant list should hold them all. A form joins the list
// of the word whose forms have its stem (the same Snowball stemmer that
// grouped the corpus's forms); the corpus's forms stay, the list is sorted
// again and holds at most `max_forms` forms (the corpus's first).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "keyword_learning/learning_language.h"
#include "keyword_learning/term_selection.h"

// `forms_text`: one form a line (UTF-8; words are normalised as the corpus's
// are, so capitals and ё are taken care of; lines that are not one word of
// the language are skipped).
void AddMorphologyForms(std::string_view forms_text, LearningLanguage language,
                        std::size_t max_forms, std::vector<std::vector<LearnedTerm>>* terms);
