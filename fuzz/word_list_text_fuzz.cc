// The keyword editor's word list texts on any bytes: a loaded file gives
// only words without blanks at their ends, without line breaks or zero
// bytes, and short enough for the line buffer; a stream text split into
// words and joined again is the same text unless empty words at its start
// vanish.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "semi_analyzer/keyword_editor/word_list_text.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& word : ParseWordFile(text)) {
    if (word.empty() || word.size() > 1023 || IsBlank(word.front()) || IsBlank(word.back()) ||
        word.find('\n') != std::string::npos || word.find('\0') != std::string::npos) {
      std::abort();
    }
  }
  const std::string joined = JoinWordList(SplitWordList(text));
  if (!text.starts_with("\r\n") && joined != text) std::abort();
  if (FormatWordFile(SplitWordList(text)).size() > 2 * size + 1) std::abort();
  return 0;
}
