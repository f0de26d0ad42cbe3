// The Snowball stemmer of a language (libstemmer), for grouping the
// inflected forms of a word: forms with the same stem go into one variant
// list. One object belongs to one thread at a time.
#pragma once

#include <string>
#include <string_view>

#include "keyword_learning/learning_language.h"

struct sb_stemmer;

class WordStemmer {
 public:
  explicit WordStemmer(LearningLanguage language);
  ~WordStemmer();
  WordStemmer(const WordStemmer&) = delete;  // owns the stemmer
  WordStemmer& operator=(const WordStemmer&) = delete;

  // The stem of a lower-case UTF-8 word; the word itself when the stemmer
  // could not be created or gives nothing.
  std::string Stem(std::string_view word);

 private:
  sb_stemmer* stemmer_ = nullptr;
};
