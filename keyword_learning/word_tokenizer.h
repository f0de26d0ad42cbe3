// Cuts a UTF-8 text into the words the keyword engine will see, the way its
// text normalisation does: a word is a run of bytes that are neither a
// space, a line break nor one of the engine's punctuation marks
// (. , ! ? ; : " ' ( ) { } [ ] - /). Only words made entirely of letters of
// the language (ASCII letters; for Russian also а-я and ё, written е) are
// handed on, lower-cased; any other word (digits, «quoted», other scripts)
// is dropped, because no keyword line could match it; so are words of one
// letter (prepositions, the letters of format strings) and words longer
// than kMaxLearnedWordBytes, which no keyword source should carry (the
// compiler takes forms of at most 255 bytes, and a variant list holds many).
//
// Each word comes with whether it directly follows the previous word: only
// spaces and line breaks between them and the previous word was handed on
// too. Phrases are counted over such pairs only, as the matcher never
// matches a phrase across punctuation.
#pragma once

#include <string_view>

#include "keyword_learning/learning_language.h"

constexpr std::size_t kMaxLearnedWordBytes = 64;

class WordSink {
 public:
  virtual ~WordSink() = default;
  virtual void Word(std::string_view lower_case_word, bool follows_previous) = 0;
};

void TokenizeWords(std::string_view utf8_text, LearningLanguage language, WordSink& sink);
