/*
 * Counts stems, surface forms and adjacent stem pairs while the tokenizer hands over a document
 * word by word. Each word is turned into a form id, then a stem id, and the stem and its pair with
 * the previous one are counted. Document counts rest on remembering the last document that touched
 * an entry, so a document has to be counted in one run. Merging translates the other table's ids
 * by text.
 */
#include "keyword_learning/term_table.h"

#include <stdexcept>

#include "keyword_learning/word_tokenizer.h"

class TermTable::Counter : public WordSink {
 public:
  Counter(TermTable& table, std::size_t subject, std::uint32_t document)
      : table_(table), subject_(subject), document_(document) {}

  void Word(std::string_view word, bool follows_previous) override {
    const std::uint32_t form = table_.FormId(word);
    ++table_.form_occurrences_[form];
    const std::uint32_t stem = table_.form_stem_[form];
    table_.CountStem(stem, subject_, document_);
    // The initial 0 in previous_ is a real stem id, but the tokenizer reports a following word
    // only after it has handed one on.
    if (follows_previous) table_.CountPair(previous_, stem, subject_, document_);
    previous_ = stem;
    ++words_;
  }

  std::uint64_t words() const { return words_; }

 private:
  TermTable& table_;
  std::size_t subject_;
  std::uint32_t document_;
  std::uint32_t previous_ = 0;
  std::uint64_t words_ = 0;
};

TermTable::TermTable(LearningLanguage language, std::size_t subject_count)
    : subject_count_(subject_count),
      language_(language),
      stemmer_(language),
      words_(subject_count, 0),
      documents_(subject_count, 0) {
  // The subject takes the low 8 bits of a pair's key, which hold 0 to 255.
  if (subject_count == 0 || subject_count > 256)
    throw std::invalid_argument("learning takes 1 to 256 subjects");
}

std::uint32_t TermTable::StemId(const std::string& stem) {
  auto found = stem_ids_.find(std::string_view(stem));
  if (found != stem_ids_.end()) return found->second;
  const auto id = static_cast<std::uint32_t>(stems_.size());
  // An id must fit the 28 bits it gets in a pair's key. The check comes before the insertions, so
  // a throw leaves no half-added stem.
  if (id > kStemMask) throw std::length_error("more distinct stems than learning can count");
  stem_ids_.emplace(stem, id);
  stems_.push_back(stem);
  stem_counts_.resize(stem_counts_.size() + subject_count_);
  stem_last_document_.push_back(UINT32_MAX);
  return id;
}

std::uint32_t TermTable::FormId(std::string_view word) {
  std::size_t slot;
  const std::int64_t found = form_ids_.Find(word, forms_, &slot);
  if (found >= 0) return static_cast<std::uint32_t>(found);
  const auto id = static_cast<std::uint32_t>(forms_.size());
  const std::uint32_t stem = StemId(stemmer_.Stem(word));
  forms_.emplace_back(word);
  // Must follow the append to forms_: a growing index hashes its strings again, this one included.
  form_ids_.Insert(slot, id, forms_);
  form_stem_.push_back(stem);
  form_occurrences_.push_back(0);
  return id;
}

// A stem or pair met again in the same document adds to its occurrences
// only.
void TermTable::CountStem(std::uint32_t stem, std::size_t subject, std::uint32_t document) {
  TermFrequencies& counts = stem_counts_[stem * subject_count_ + subject];
  ++counts.occurrences;
  // Example: a document with the stems a, b, a adds 2 occurrences but 1 document to a, since the
  // second a finds its own document number stored.
  if (stem_last_document_[stem] != document) {
    stem_last_document_[stem] = document;
    ++counts.documents;
  }
}

void TermTable::CountPair(std::uint32_t first, std::uint32_t second, std::size_t subject,
                          std::uint32_t document) {
  const std::uint64_t key = (std::uint64_t{first} << 36) | (std::uint64_t{second} << 8) | subject;
  PairSlot& slot = pairs_[key];
  ++slot.counts.occurrences;
  if (slot.last_document != document) {
    slot.last_document = document;
    ++slot.counts.documents;
  }
}

void TermTable::AddDocument(std::string_view utf8_text, std::size_t subject) {
  Counter counter(*this, subject, next_document_++);
  TokenizeWords(utf8_text, language_, counter);
  words_[subject] += counter.words();
  ++documents_[subject];
}

// Both tables need the same subject count, which sets the row length of stem_counts_, and a
// document counted in both would count twice. Stems go first because forms and pairs are
// translated through stem_ids.
void TermTable::Merge(const TermTable& other) {
  std::vector<std::uint32_t> stem_ids(other.stems_.size());
  for (std::uint32_t id = 0; id < other.stems_.size(); ++id) {
    stem_ids[id] = StemId(other.stems_[id]);
    for (std::size_t subject = 0; subject < subject_count_; ++subject) {
      const TermFrequencies& from = other.stem_counts_[id * subject_count_ + subject];
      // Taken after StemId, which may move stem_counts_ when it adds a stem.
      TermFrequencies& to = stem_counts_[stem_ids[id] * subject_count_ + subject];
      to.occurrences += from.occurrences;
      to.documents += from.documents;
    }
  }
  for (std::uint32_t id = 0; id < other.forms_.size(); ++id) {
    std::size_t slot;
    const std::int64_t found = form_ids_.Find(other.forms_[id], forms_, &slot);
    std::uint32_t form;
    if (found >= 0) {
      form = static_cast<std::uint32_t>(found);
    } else {
      form = static_cast<std::uint32_t>(forms_.size());
      forms_.push_back(other.forms_[id]);
      form_ids_.Insert(slot, form, forms_);
      form_stem_.push_back(stem_ids[other.form_stem_[id]]);
      form_occurrences_.push_back(0);
    }
    form_occurrences_[form] += other.form_occurrences_[id];
  }
  other.pairs_.ForEach([&](std::uint64_t key, const PairSlot& slot) {
    // Only the two stem ids are translated; the subject bits mean the same in both tables.
    const std::uint64_t first = stem_ids[key >> 36], second = stem_ids[(key >> 8) & kStemMask];
    PairSlot& to = pairs_[(first << 36) | (second << 8) | (key & 0xFF)];
    to.counts.occurrences += slot.counts.occurrences;
    to.counts.documents += slot.counts.documents;
  });
  for (std::size_t subject = 0; subject < subject_count_; ++subject) {
    words_[subject] += other.words_[subject];
    documents_[subject] += other.documents_[subject];
  }
}
