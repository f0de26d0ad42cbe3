// What the small translation document of the tools and tests holds: a
// template name and an ordered dictionary list with a switch per dictionary.
// Strings are 8-bit ANSI.
#pragma once

#include <string>
#include <vector>

struct DocumentDictionary {
  std::string name;
  bool enabled = false;

  friend bool operator==(const DocumentDictionary&, const DocumentDictionary&) = default;
};

struct TranslationDocumentContent {
  std::string template_name;
  std::vector<DocumentDictionary> dictionaries;

  friend bool operator==(const TranslationDocumentContent&,
                         const TranslationDocumentContent&) = default;
};

// Positions cross the interfaces as 16-bit numbers.
constexpr std::size_t kMaxDocumentDictionaries = 32767;
