/*
 * Turns language names into LearningLanguage and back: matching is case-sensitive, long and short
 * names parse, and the short one is returned.
 */
#include "keyword_learning/learning_language.h"

std::optional<LearningLanguage> ParseLearningLanguage(const std::string& name) {
  if (name == "en" || name == "english") return LearningLanguage::kEnglish;
  if (name == "ru" || name == "russian") return LearningLanguage::kRussian;
  return std::nullopt;
}

const char* LearningLanguageName(LearningLanguage language) {
  return language == LearningLanguage::kRussian ? "ru" : "en";
}
