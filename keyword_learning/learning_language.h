// The source language of a direction, as learning sees it: which letters
// make a word and which Snowball stemmer groups the inflected forms.
#pragma once

#include <optional>
#include <string>

enum class LearningLanguage { kEnglish, kRussian };

// "en" or "english", "ru" or "russian".
std::optional<LearningLanguage> ParseLearningLanguage(const std::string& name);
const char* LearningLanguageName(LearningLanguage language);  // "en", "ru"
