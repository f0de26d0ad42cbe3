// Learning's readers of outside text: a document as the tokenizer and the
// term table count it, and a hand-kept keyword source as the merge reads
// it. The first byte picks the language; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "keyword_learning/keyword_source_writer.h"
#include "keyword_learning/term_selection.h"
#include "keyword_learning/term_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const LearningLanguage language =
      data[0] & 1 ? LearningLanguage::kRussian : LearningLanguage::kEnglish;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  TermTable table(language, 2);
  table.AddDocument(text, 0);
  table.AddDocument(text.substr(text.size() / 2), 1);
  LearningOptions options;
  options.min_documents = 1;
  const auto terms = SelectTerms(table, options);
  MergeKeywordSource(text, terms[0], true);
  return 0;
}
