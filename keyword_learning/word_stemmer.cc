/*
 * Wraps one libstemmer handle, taken in the constructor and released in the destructor; a failed
 * creation is kept as null and checked on each use.
 */
#include "keyword_learning/word_stemmer.h"

#include <libstemmer.h>

WordStemmer::WordStemmer(LearningLanguage language)
    : stemmer_(sb_stemmer_new(language == LearningLanguage::kRussian ? "russian" : "english",
                              "UTF_8")) {}

WordStemmer::~WordStemmer() {
  if (stemmer_ != nullptr) sb_stemmer_delete(stemmer_);
}

std::string WordStemmer::Stem(std::string_view word) {
  if (stemmer_ == nullptr) return std::string(word);
  const sb_symbol* stem = sb_stemmer_stem(stemmer_, reinterpret_cast<const sb_symbol*>(word.data()),
                                          static_cast<int>(word.size()));
  const int length = sb_stemmer_length(stemmer_);
  if (stem == nullptr || length <= 0) return std::string(word);
  // Copied out because libstemmer keeps the result in its own buffer, which the next call
  // overwrites.
  return std::string(reinterpret_cast<const char*>(stem), static_cast<std::size_t>(length));
}
