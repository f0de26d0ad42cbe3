// The direction a text belongs to, found from the text itself: the language
// it is written in (the script of its letters, then its most common words)
// matched against the source language that each direction of the template
// store names, in its folder ("en-ru") or its display name
// ("Английский-Русский", "English-Russian").
#pragma once

#include <string>
#include <string_view>

#include "template_store/store_content.h"

// How much of a text the detection looks at.
inline constexpr std::size_t kDirectionDetectionBytes = 4096;

// The ISO 639-1 code of the source language `direction` names ("en"), or ""
// when neither its folder nor its display name starts with a language this
// detection knows.
std::string DirectionSourceLanguage(const StoreDirection& direction);

// The language of UTF-8 text, by its most common words among the languages
// of its script ("en", "ru", ...); "" when no known word decides it.
std::string DetectTextLanguage(std::string_view utf8_text);

struct DirectionDetection {
  const StoreDirection* direction = nullptr;  // null when no direction fits
  std::string why_none;                       // for the user, when null
};

// The first direction (in store order) whose source language the text is
// written in. A text whose words decide no language goes to the direction
// whose source language is the only one of the store in the text's script.
// A store whose directions name no language gives its first direction.
DirectionDetection DetectDirection(const StoreContent& store, std::string_view utf8_text);
