/*
 * Converts word lists between vectors and two text forms: CR LF separated stream text
 * (SplitWordList, JoinWordList) and LF-terminated file text (FormatWordFile, ParseWordFile). The
 * functions keep no state and share only constants. Neither pair gives back every list: joining
 * drops leading empty words, and parsing trims words and drops blank lines.
 */
#include "semi_analyzer/keyword_editor/word_list_text.h"

namespace {

constexpr std::string_view kSeparator = "\r\n";
constexpr std::string_view kBlanks = " \t\r\n\v\f";
// The load buffer: one line, the LF before it and a terminating zero.
constexpr std::size_t kLoadBufferBytes = 1024;

}  // namespace

std::vector<std::string> SplitWordList(std::string_view text) {
  std::vector<std::string> words;
  std::size_t from = 0;
  for (std::size_t at = text.find(kSeparator); at != std::string_view::npos;
       at = text.find(kSeparator, from)) {
    words.emplace_back(text.substr(from, at - from));
    from = at + kSeparator.size();
  }
  // Runs even when no separator was found, so the result has at least one word. For "a\r\n" from
  // is 3, the text's size, and the last word is empty.
  words.emplace_back(text.substr(from));
  return words;
}

std::string JoinWordList(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text.append(kSeparator);
    text.append(word);
  }
  return text;
}

std::string FormatWordFile(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    text.append(word, 0, kMaxSavedWordBytes);
    text.push_back('\n');
  }
  return text;
}

std::vector<std::string> ParseWordFile(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> words;
  std::size_t from = 0;
  bool first = true;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    const std::size_t copied = (end - from) + (first ? 0 : 1);  // with the LF before it
    std::string_view line = text.substr(from, end - from);
    first = false;
    // Moved on before the skips below, so that a continue cannot meet the same line again.
    from = end + 1;
    if (copied > kLoadBufferBytes - 1) continue;  // does not fit: skipped
    const std::size_t begin = line.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos) continue;
    line = line.substr(begin, line.find_last_not_of(kBlanks) - begin + 1);
    words.emplace_back(line);
  }
  return words;
}
