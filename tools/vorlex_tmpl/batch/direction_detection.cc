/*
 * Finds the language a text is written in and picks the store's direction that starts from it.
 * DetectDirection first turns each direction into a language code, then SplitWords cuts the start
 * of the text into lower-case words and counts its letters by script. The script with the most
 * letters limits which languages can score, and each word found in a table built at compile time
 * scores for the languages it is common in. A single best score decides; otherwise the script
 * alone may. The functions share nothing but constant tables, so threads can run them at the same
 * time.
 */
#include "tools/vorlex_tmpl/batch/direction_detection.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The values index TextWords::letters, so a new script needs a larger array there.
enum class Script { kNone, kLatin, kCyrillic };

// The tables below are constant data, not objects built on the heap: every
// worker of a batch reads them for every text, and heap blocks would share
// cache lines with the blocks that the workers write all the time.
constexpr std::string_view kEnglishNames[] = {"english", "английский"};
// A word may stand in the lists of several languages and then scores for each of them. Entries
// must look as SplitWords yields them: lower case, with letters of one of the two scripts only,
// since anything else ends a word and the entry could never match.
constexpr std::string_view kEnglishWords[] = {
    "the",  "of",  "and", "to",  "in",   "is",   "that", "for",   "it",    "with",
    "as",   "was", "on",  "are", "by",   "this", "be",   "at",    "from",  "which",
    "have", "an",  "or",  "not", "were", "has",  "its",  "their", "after", "who"};
constexpr std::string_view kGermanNames[] = {"german", "deutsch", "немецкий"};
constexpr std::string_view kGermanWords[] = {
    "der", "die",  "und",    "den", "von", "zu",   "das",   "mit", "sich",
    "des", "auf",  "für",    "ist", "im",  "dem",  "nicht", "ein", "eine",
    "als", "auch", "werden", "aus", "hat", "dass", "wird",  "bei", "nach"};
constexpr std::string_view kFrenchNames[] = {"french", "français", "французский"};
constexpr std::string_view kFrenchWords[] = {
    "le",   "la",  "les", "des", "et",  "un",   "une", "du",   "est", "que",  "qui", "dans",
    "pour", "pas", "sur", "au",  "par", "plus", "ne",  "avec", "il",  "sont", "aux", "cette"};
constexpr std::string_view kSpanishNames[] = {"spanish", "español", "испанский"};
constexpr std::string_view kSpanishWords[] = {
    "el",  "la", "que", "y",  "los", "del",  "se",  "las",  "por", "para", "con",
    "una", "su", "al",  "es", "lo",  "como", "más", "pero", "sus", "fue",  "este"};
constexpr std::string_view kItalianNames[] = {"italian", "italiano", "итальянский"};
constexpr std::string_view kItalianWords[] = {
    "il",   "di",  "che", "e",  "per", "del", "non",  "è",   "una",   "della",
    "sono", "con", "si",  "da", "dei", "nel", "alla", "gli", "anche", "delle"};
constexpr std::string_view kRussianNames[] = {"russian", "русский"};
constexpr std::string_view kRussianWords[] = {
    "и",   "в",   "не",   "на",  "что", "с",   "по",  "как",    "а",    "к",   "это",
    "из",  "у",   "за",   "от",  "о",   "для", "но",  "его",    "же",   "при", "был",
    "или", "так", "было", "она", "они", "то",  "все", "только", "после"};
constexpr std::string_view kUkrainianNames[] = {"ukrainian", "украинский", "українська"};
constexpr std::string_view kUkrainianWords[] = {
    "і",   "в",   "у",   "на",   "що",  "не",   "з", "до", "як",  "та",  "це",  "за",   "від",
    "про", "для", "але", "його", "він", "вона", "є", "й",  "при", "був", "які", "також"};
constexpr std::string_view kBulgarianNames[] = {"bulgarian", "болгарский", "български"};
constexpr std::string_view kBulgarianWords[] = {
    "и",  "на", "да",  "в",    "се",   "с",  "за", "не", "от", "че",  "е",
    "по", "са", "към", "като", "това", "но", "му", "ще", "си", "беше"};

struct Language {
  std::string_view code;
  const char* english_name;
  Script script;
  std::span<const std::string_view> names;         // lower case, as direction names spell them
  std::span<const std::string_view> common_words;  // lower case, the most frequent in running text
};

// The position in this array is the language's bit in CommonWord::languages and its index in
// WordScores, both derived from it, so entries can be reordered or added without touching other
// tables.
constexpr Language kLanguages[] = {
    {"en", "English", Script::kLatin, kEnglishNames, kEnglishWords},
    {"de", "German", Script::kLatin, kGermanNames, kGermanWords},
    {"fr", "French", Script::kLatin, kFrenchNames, kFrenchWords},
    {"es", "Spanish", Script::kLatin, kSpanishNames, kSpanishWords},
    {"it", "Italian", Script::kLatin, kItalianNames, kItalianWords},
    {"ru", "Russian", Script::kCyrillic, kRussianNames, kRussianWords},
    {"uk", "Ukrainian", Script::kCyrillic, kUkrainianNames, kUkrainianWords},
    {"bg", "Bulgarian", Script::kCyrillic, kBulgarianNames, kBulgarianWords},
};

// The common words of all languages in an open-addressing hash table (linear
// probing, at most half full), each with the languages it is common in: bit
// i stands for kLanguages[i]. An empty slot has no language.
struct CommonWord {
  std::string_view word;
  std::uint16_t languages = 0;
};
static_assert(std::size(kLanguages) <= 16, "CommonWord::languages has a bit per language");

// The cast keeps the bytes of non-ASCII letters at 128 to 255; a signed char would be
// sign-extended and change the upper bits of the hash. The multiplication wraps modulo 2^32, as
// unsigned arithmetic does.
constexpr std::uint32_t WordHash(std::string_view word) {  // FNV-1a
  std::uint32_t hash = 2166136261u;
  for (char c : word) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

constexpr std::size_t kCommonWordSlots = 512;  // a power of two

constexpr std::array<CommonWord, kCommonWordSlots> kCommonWords = [] {
  std::array<CommonWord, kCommonWordSlots> slots{};
  for (std::size_t l = 0; l < std::size(kLanguages); ++l) {
    for (std::string_view word : kLanguages[l].common_words) {
      // Masking replaces a modulo, which holds only while the slot count is a power of two. The
      // probe stops at an empty slot or at the same word, so a word shared by languages keeps one
      // slot: "la" is French (bit 2) and Spanish (bit 3), which gives 4 + 8 = 12.
      std::size_t i = WordHash(word) & (kCommonWordSlots - 1);
      while (slots[i].languages != 0 && slots[i].word != word) i = (i + 1) & (kCommonWordSlots - 1);
      slots[i].word = word;
      slots[i].languages |= static_cast<std::uint16_t>(1u << l);
    }
  }
  return slots;
}();

// A word shared by languages is counted once for each, so this is an upper bound of the slots in
// use.
constexpr std::size_t kCommonWordCount = [] {
  std::size_t count = 0;
  for (const Language& language : kLanguages) count += language.common_words.size();
  return count;
}();
static_assert(kCommonWordCount * 2 <= kCommonWordSlots, "the table stays at most half full");

// The languages `word` is common in (bits as in CommonWord::languages).
std::uint16_t CommonWordLanguages(std::string_view word) {
  constexpr std::size_t kMask = kCommonWordSlots - 1;
  // The loop has no bound of its own: it ends because the table keeps empty slots, and since no
  // entry is ever removed, the first empty slot proves that the word is absent.
  for (std::size_t i = WordHash(word) & kMask;; i = (i + 1) & kMask) {
    const CommonWord& slot = kCommonWords[i];
    if (slot.languages == 0) return 0;
    if (slot.word == word) return slot.languages;
  }
}

const Language* FindLanguage(std::string_view code) {
  for (const Language& language : kLanguages)
    if (code == language.code) return &language;
  return nullptr;
}

// Decodes one UTF-8 sequence at `text[*i]`; a byte that starts none is
// skipped as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t* i) {
  // The caller must make sure that *i is below the size of the text. Every path moves *i forward
  // by at least one byte, which is what ends the loops that call this.
  const unsigned char lead = static_cast<unsigned char>(text[*i]);
  int length = lead < 0x80         ? 1
               : (lead >> 5) == 6  ? 2
               : (lead >> 4) == 14 ? 3
               : (lead >> 3) == 30 ? 4
                                   : 0;
  // A sequence cut off by the end of the text lands here too, as when the detection limit falls
  // inside a character.
  if (length == 0 || *i + length > text.size()) {
    ++*i;
    return 0xFFFD;
  }
  // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
  // for four. For D0 B8, 0xD0 & 0x1F is 0x10, and (0x10 << 6) | 0x38 gives U+0438, the letter "и".
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[*i + k]);
    if ((next >> 6) != 2) {
      // Only the lead byte is skipped, because the byte that broke the sequence may itself start a
      // valid character.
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
  // U+00D7 and U+00F7 are the multiplication and division signs, which sit among the accented
  // letters.
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
      (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7))
    return Script::kLatin;
  if (c >= 0x400 && c <= 0x4FF) return Script::kCyrillic;
  // Digits, spaces, punctuation and U+FFFD all end up here, and so separate words.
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

// The words of a text in lower case, back to back in one string.
struct TextWords {
  std::array<std::size_t, 3> letters{};  // by Script
  std::string lowered;
  // Offsets rather than views, because `lowered` may move its characters when it grows or when the
  // struct is moved.
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // offset and length in `lowered`

  std::string_view Word(std::size_t i) const {
    return std::string_view(lowered).substr(spans[i].first, spans[i].second);
  }
};

TextWords SplitWords(std::string_view text) {
  TextWords result;
  // Lower never makes the UTF-8 form of a letter longer, so this one allocation holds all the
  // words.
  result.lowered.reserve(text.size());
  std::size_t start = 0;
  // Closes the word that began at `start`. Several separators in a row add no empty words. "The
  // cat" becomes "thecat" with the spans (0, 3) and (3, 3).
  auto end_word = [&] {
    if (result.lowered.size() > start) result.spans.emplace_back(start, result.lowered.size() - start);
    start = result.lowered.size();
  };
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, &i);
    const Script script = ScriptOf(c);
    if (script == Script::kNone) {
      end_word();
      continue;
    }
    ++result.letters[static_cast<std::size_t>(script)];
    AppendUtf8(Lower(c), &result.lowered);
  }
  // The last word may have no separator after it.
  end_word();
  return result;
}

// Unlike SplitWords, this keeps the characters that are not letters, so a name with a digit in it
// does not pass for a language.
std::string LowerText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) AppendUtf8(Lower(NextCodePoint(text, &i)), &out);
  return out;
}

// The first part of a direction's folder or name ("en" of "en-ru").
std::string_view FirstPart(std::string_view text) {
  // The separators are ASCII and cannot match inside a multi-byte character. Without any, `end` is
  // npos and the whole text is the first part.
  const std::size_t end = text.find_first_of("-_ >/");
  return text.substr(0, end);
}

std::string LanguageList(const std::vector<std::string>& codes) {
  std::string out;
  for (const std::string& code : codes) out += (out.empty() ? "" : ", ") + code;
  return out;
}

}  // namespace

// The folder wins over the display name. The result is either empty or a code from kLanguages, and
// DetectDirection relies on this when it uses FindLanguage without a null check.
std::string DirectionSourceLanguage(const StoreDirection& direction) {
  const std::string folder = LowerText(FirstPart(direction.folder));
  if (FindLanguage(folder) != nullptr) return folder;
  const std::string name = LowerText(FirstPart(direction.name));
  for (const Language& language : kLanguages) {
    for (std::string_view spelled : language.names)
      if (name == spelled) return std::string(language.code);
  }
  return "";
}

namespace {

// The comparison is strict, so equal counts go to the script with the lower value, Latin. The
// count for kNone stays zero, so kNone is returned only for a text without letters.
Script DominantScript(const TextWords& words) {
  Script best = Script::kNone;
  std::size_t most = 0;
  for (std::size_t script = 0; script < words.letters.size(); ++script) {
    if (words.letters[script] > most) {
      best = static_cast<Script>(script);
      most = words.letters[script];
    }
  }
  return best;
}

// Scores of the languages of `script` by how many of the text's words are
// among their common words.
std::map<std::string, std::size_t> WordScores(const TextWords& words, Script script) {
  // A word counts every time it occurs. Words also common in a language of another script add
  // nothing to that language.
  std::array<std::size_t, std::size(kLanguages)> counts{};
  for (std::size_t i = 0; i < words.spans.size(); ++i) {
    const std::uint16_t languages = CommonWordLanguages(words.Word(i));
    for (std::size_t l = 0; languages != 0 && l < counts.size(); ++l)
      if ((languages >> l & 1) != 0 && kLanguages[l].script == script) ++counts[l];
  }
  std::map<std::string, std::size_t> scores;
  for (std::size_t l = 0; l < counts.size(); ++l)
    if (counts[l] != 0) scores[std::string(kLanguages[l].code)] = counts[l];
  return scores;
}

std::string LanguageOfWords(const TextWords& words) {
  const Script script = DominantScript(words);
  if (script == Script::kNone) return "";
  std::string best;
  std::size_t most = 0;
  for (const auto& [code, score] : WordScores(words, script)) {
    if (score > most) {
      best = code;
      most = score;
    } else if (score == most) {
      // `most` stays as it is, so a later language with a higher score can still win: scores of 2,
      // 2 and 3 give the third language, while 2, 2 and 1 give none.
      best.clear();  // a tie decides nothing
    }
  }
  return best;
}

}  // namespace

std::string DetectTextLanguage(std::string_view utf8_text) {
  // The cut may fall inside a word, whose beginning is then looked up as a word of its own.
  return LanguageOfWords(SplitWords(utf8_text.substr(0, kDirectionDetectionBytes)));
}

// The direction returned points into `store`, which must outlive the result and keep its
// directions in place.
DirectionDetection DetectDirection(const StoreContent& store, std::string_view utf8_text) {
  DirectionDetection detection;
  std::vector<std::pair<const StoreDirection*, std::string>> named;  // direction, language
  std::vector<std::string> codes;
  for (const StoreDirection& direction : store.directions) {
    std::string code = DirectionSourceLanguage(direction);
    if (code.empty()) continue;
    // The search has to come before the move below, which leaves `code` without a usable value.
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    named.emplace_back(&direction, std::move(code));
  }
  // Reached before the text is looked at: with no language to compare, its content could not
  // change the answer.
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
  // All known languages of the script compete, not just those of the store. A text recognised as
  // Italian is therefore refused by a store with only English and Russian sources, instead of
  // falling through to the script and being taken for English.
  const std::string language = LanguageOfWords(words);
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
  // With sources "en" and "ru", a short Cyrillic text without common words goes to "ru". With "ru"
  // and "uk" the script leaves two candidates, and the user is asked to name the direction.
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
