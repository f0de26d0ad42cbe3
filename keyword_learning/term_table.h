// Counts of a labelled corpus, per subject: for every stem (the Snowball
// stem of a word) its occurrences (term frequency) and the number of
// documents that hold it (document frequency); the same for every pair of
// stems whose words directly follow each other (phrase candidates); and
// every surface form of a stem with its count over all subjects.
//
// One table per worker thread; Merge adds another table's counts, so that
// the merged counts do not depend on how documents were shared out. Ids are
// the table's own and differ between tables; compare terms by their text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "keyword_learning/learning_language.h"
#include "keyword_learning/pair_count_table.h"
#include "keyword_learning/string_index.h"
#include "keyword_learning/word_stemmer.h"

struct TermFrequencies {
  std::uint32_t occurrences = 0;
  std::uint32_t documents = 0;
};

class TermTable {
 public:
  TermTable(LearningLanguage language, std::size_t subject_count);

  // Counts one document of `subject` (< subject count; at most 256 subjects).
  void AddDocument(std::string_view utf8_text, std::size_t subject);
  void Merge(const TermTable& other);

  std::size_t subject_count() const { return subject_count_; }
  std::uint64_t words_of(std::size_t subject) const { return words_[subject]; }
  std::uint32_t documents_of(std::size_t subject) const { return documents_[subject]; }

  std::size_t stem_count() const { return stems_.size(); }
  const std::string& stem(std::uint32_t id) const { return stems_[id]; }
  // Per subject, by stem id.
  const TermFrequencies& stem_counts(std::uint32_t id, std::size_t subject) const {
    return stem_counts_[id * subject_count_ + subject];
  }

  std::size_t form_count() const { return forms_.size(); }
  const std::string& form(std::uint32_t id) const { return forms_[id]; }
  std::uint32_t stem_of_form(std::uint32_t id) const { return form_stem_[id]; }
  std::uint32_t form_occurrences(std::uint32_t id) const { return form_occurrences_[id]; }

  // Pairs: (first stem, second stem, subject) with its counts.
  struct PairCount {
    std::uint32_t first, second;
    std::size_t subject;
    TermFrequencies counts;
  };
  template <typename Visit>
  void ForEachPair(Visit visit) const {
    pairs_.ForEach([&](std::uint64_t key, const PairSlot& slot) {
      visit(PairCount{static_cast<std::uint32_t>(key >> 36),
                      static_cast<std::uint32_t>((key >> 8) & kStemMask),
                      static_cast<std::size_t>(key & 0xFF), slot.counts});
    });
  }

 private:
  static constexpr std::uint64_t kStemMask = (std::uint64_t{1} << 28) - 1;
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>()(text);
    }
  };
  struct PairSlot {
    TermFrequencies counts;
    std::uint32_t last_document = UINT32_MAX;
  };
  class Counter;

  std::uint32_t FormId(std::string_view word);
  std::uint32_t StemId(const std::string& stem);
  void CountStem(std::uint32_t stem, std::size_t subject, std::uint32_t document);
  void CountPair(std::uint32_t first, std::uint32_t second, std::size_t subject,
                 std::uint32_t document);

  std::size_t subject_count_;
  LearningLanguage language_;
  WordStemmer stemmer_;
  std::uint32_t next_document_ = 0;
  std::vector<std::uint64_t> words_;
  std::vector<std::uint32_t> documents_;

  StringIndex form_ids_;
  std::vector<std::string> forms_;
  std::vector<std::uint32_t> form_stem_;
  std::vector<std::uint32_t> form_occurrences_;

  std::unordered_map<std::string, std::uint32_t, StringHash, std::equal_to<>> stem_ids_;
  std::vector<std::string> stems_;
  std::vector<TermFrequencies> stem_counts_;        // stem id * subject count + subject
  std::vector<std::uint32_t> stem_last_document_;   // by stem id

  // Key: first stem << 36 | second stem << 8 | subject.
  PairCountTable<PairSlot> pairs_;
};
