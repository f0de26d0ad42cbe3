#include "tools/vorlex_tmpl/batch/direction_detection.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

enum class Script { kNone, kLatin, kCyrillic };

struct Language {
  const char* code;
  const char* english_name;
  Script script;
  std::vector<const char*> names;         // lower case, as direction names spell them
  std::vector<const char*> common_words;  // lower case, the most frequent in running text
};

const std::vector<Language>& Languages() {
  static const std::vector<Language> languages = {
      {"en",
       "English",
       Script::kLatin,
       {"english", "английский"},
       {"the",  "of",  "and", "to",  "in",   "is",   "that", "for",   "it",    "with",
        "as",   "was", "on",  "are", "by",   "this", "be",   "at",    "from",  "which",
        "have", "an",  "or",  "not", "were", "has",  "its",  "their", "after", "who"}},
      {"de",
       "German",
       Script::kLatin,
       {"german", "deutsch", "немецкий"},
       {"der", "die",  "und",    "den", "von", "zu",   "das",   "mit", "sich",
        "des", "auf",  "für",    "ist", "im",  "dem",  "nicht", "ein", "eine",
        "als", "auch", "werden", "aus", "hat", "dass", "wird",  "bei", "nach"}},
      {"fr",
       "French",
       Script::kLatin,
       {"french", "français", "французский"},
       {"le",   "la",  "les", "des", "et",  "un",   "une", "du",   "est", "que",  "qui", "dans",
        "pour", "pas", "sur", "au",  "par", "plus", "ne",  "avec", "il",  "sont", "aux", "cette"}},
      {"es",
       "Spanish",
       Script::kLatin,
       {"spanish", "español", "испанский"},
       {"el",  "la", "que", "y",  "los", "del",  "se",  "las",  "por", "para", "con",
        "una", "su", "al",  "es", "lo",  "como", "más", "pero", "sus", "fue",  "este"}},
      {"it",
       "Italian",
       Script::kLatin,
       {"italian", "italiano", "итальянский"},
       {"il",   "di",  "che", "e",  "per", "del", "non",  "è",   "una",   "della",
        "sono", "con", "si",  "da", "dei", "nel", "alla", "gli", "anche", "delle"}},
      {"ru",
       "Russian",
       Script::kCyrillic,
       {"russian", "русский"},
       {"и",   "в",   "не",   "на",  "что", "с",   "по",  "как",    "а",    "к",   "это",
        "из",  "у",   "за",   "от",  "о",   "для", "но",  "его",    "же",   "при", "был",
        "или", "так", "было", "она", "они", "то",  "все", "только", "после"}},
      {"uk",
       "Ukrainian",
       Script::kCyrillic,
       {"ukrainian", "украинский", "українська"},
       {"і",   "в",   "у",   "на",   "що",  "не",   "з", "до", "як",  "та",  "це",  "за",   "від",
        "про", "для", "але", "його", "він", "вона", "є", "й",  "при", "був", "які", "також"}},
      {"bg",
       "Bulgarian",
       Script::kCyrillic,
       {"bulgarian", "болгарский", "български"},
       {"и",  "на", "да",  "в",    "се",   "с",  "за", "не", "от", "че",  "е",
        "по", "са", "към", "като", "това", "но", "му", "ще", "си", "беше"}},
  };
  return languages;
}

const Language* FindLanguage(std::string_view code) {
  for (const Language& language : Languages())
    if (code == language.code) return &language;
  return nullptr;
}

// Decodes one UTF-8 sequence at `text[*i]`; a byte that starts none is
// skipped as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t* i) {
  const unsigned char lead = static_cast<unsigned char>(text[*i]);
  int length = lead < 0x80         ? 1
               : (lead >> 5) == 6  ? 2
               : (lead >> 4) == 14 ? 3
               : (lead >> 3) == 30 ? 4
                                   : 0;
  if (length == 0 || *i + length > text.size()) {
    ++*i;
    return 0xFFFD;
  }
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[*i + k]);
    if ((next >> 6) != 2) {
      ++*i;
      return 0xFFFD;
    }
    value = (value << 6) | (next & 0x3F);
  }
  *i += length;
  return value;
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

Script ScriptOf(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
      (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7))
    return Script::kLatin;
  if (c >= 0x400 && c <= 0x4FF) return Script::kCyrillic;
  return Script::kNone;
}

// Lower case for the letters of the two scripts.
char32_t Lower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

struct TextWords {
  std::map<Script, std::size_t> letters;
  std::vector<std::string> words;  // lower case
};

TextWords SplitWords(std::string_view text) {
  TextWords result;
  std::string word;
  auto end_word = [&] {
    if (!word.empty()) result.words.push_back(std::move(word));
    word.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, &i);
    const Script script = ScriptOf(c);
    if (script == Script::kNone) {
      end_word();
      continue;
    }
    ++result.letters[script];
    AppendUtf8(Lower(c), &word);
  }
  end_word();
  return result;
}

std::string LowerText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) AppendUtf8(Lower(NextCodePoint(text, &i)), &out);
  return out;
}

// The first part of a direction's folder or name ("en" of "en-ru").
std::string_view FirstPart(std::string_view text) {
  const std::size_t end = text.find_first_of("-_ >/");
  return text.substr(0, end);
}

std::string LanguageList(const std::vector<std::string>& codes) {
  std::string out;
  for (const std::string& code : codes) out += (out.empty() ? "" : ", ") + code;
  return out;
}

}  // namespace

std::string DirectionSourceLanguage(const StoreDirection& direction) {
  const std::string folder = LowerText(FirstPart(direction.folder));
  if (FindLanguage(folder) != nullptr) return folder;
  const std::string name = LowerText(FirstPart(direction.name));
  for (const Language& language : Languages()) {
    for (const char* spelled : language.names)
      if (name == spelled) return language.code;
  }
  return "";
}

namespace {

Script DominantScript(const TextWords& words) {
  Script best = Script::kNone;
  std::size_t most = 0;
  for (const auto& [script, count] : words.letters) {
    if (count > most) {
      best = script;
      most = count;
    }
  }
  return best;
}

// Scores of the languages of `script` by how many of the text's words are
// among their common words.
std::map<std::string, std::size_t> WordScores(const TextWords& words, Script script) {
  static const auto* index = [] {
    auto* map = new std::unordered_map<std::string, std::vector<const Language*>>;
    for (const Language& language : Languages())
      for (const char* word : language.common_words) (*map)[word].push_back(&language);
    return map;
  }();
  std::map<std::string, std::size_t> scores;
  for (const std::string& word : words.words) {
    auto found = index->find(word);
    if (found == index->end()) continue;
    for (const Language* language : found->second)
      if (language->script == script) ++scores[language->code];
  }
  return scores;
}

}  // namespace

std::string DetectTextLanguage(std::string_view utf8_text) {
  const TextWords words = SplitWords(utf8_text.substr(0, kDirectionDetectionBytes));
  const Script script = DominantScript(words);
  if (script == Script::kNone) return "";
  std::string best;
  std::size_t most = 0;
  for (const auto& [code, score] : WordScores(words, script)) {
    if (score > most) {
      best = code;
      most = score;
    } else if (score == most) {
      best.clear();  // a tie decides nothing
    }
  }
  return best;
}

DirectionDetection DetectDirection(const StoreContent& store, std::string_view utf8_text) {
  DirectionDetection detection;
  std::vector<std::pair<const StoreDirection*, std::string>> named;  // direction, language
  std::vector<std::string> codes;
  for (const StoreDirection& direction : store.directions) {
    std::string code = DirectionSourceLanguage(direction);
    if (code.empty()) continue;
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    named.emplace_back(&direction, std::move(code));
  }
  if (named.empty()) {
    detection.direction = store.directions.empty() ? nullptr : &store.directions.front();
    if (detection.direction == nullptr)
      detection.why_none = "the template store holds no directions";
    return detection;
  }
  auto direction_of = [&](const std::string& code) -> const StoreDirection* {
    for (const auto& [direction, language] : named)
      if (language == code) return direction;
    return nullptr;
  };

  const TextWords words = SplitWords(utf8_text.substr(0, kDirectionDetectionBytes));
  const Script script = DominantScript(words);
  if (script == Script::kNone) {
    detection.why_none = "no direction fits: the text has no Latin or Cyrillic letters";
    return detection;
  }
  const std::string language = DetectTextLanguage(utf8_text);
  if (!language.empty()) {
    detection.direction = direction_of(language);
    if (detection.direction == nullptr) {
      detection.why_none = std::string("no direction fits: the text is in ") +
                           FindLanguage(language)->english_name + " (" + language +
                           "), and the store's directions take " + LanguageList(codes) +
                           "; name one with --dir";
    }
    return detection;
  }
  // No common word decides: the script alone, when one language has it.
  std::vector<std::string> same_script;
  for (const std::string& code : codes)
    if (FindLanguage(code)->script == script) same_script.push_back(code);
  if (same_script.size() == 1) {
    detection.direction = direction_of(same_script.front());
    return detection;
  }
  if (same_script.empty()) {
    detection.why_none = std::string("no direction fits: the text is written in ") +
                         (script == Script::kLatin ? "Latin" : "Cyrillic") +
                         " letters, and the store's directions take " + LanguageList(codes);
  } else {
    detection.why_none = "no direction fits: the language of the text is not recognised among " +
                         LanguageList(same_script) + "; name the direction with --dir";
  }
  return detection;
}
