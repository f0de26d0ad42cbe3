/*
 * Adds to the chosen terms those word forms from a list that share their stem. The first pass
 * collects the stems of the terms, the second files the list's words under them, and the third
 * extends each term, so the list is stemmed once however many terms there are.
 */
#include "keyword_learning/morphology_forms.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "keyword_learning/word_stemmer.h"
#include "keyword_learning/word_tokenizer.h"

namespace {

// The single word of a line, or nothing.
class OneWord : public WordSink {
 public:
  void Word(std::string_view word, bool) override {
    ++count_;
    word_ = word;
  }
  bool found() const { return count_ == 1; }
  const std::string& word() const { return word_; }

 private:
  int count_ = 0;
  std::string word_;
};

void Extend(std::vector<std::string>& forms, const std::set<std::string>& more,
            std::size_t max_forms) {
  for (const std::string& form : more) {
    // Forms the term already has stay even beyond the limit; new ones are taken in byte order
    // until it is reached.
    if (forms.size() >= max_forms) break;
    if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
  }
  std::sort(forms.begin(), forms.end());
}

}  // namespace

void AddMorphologyForms(std::string_view forms_text, LearningLanguage language,
                        std::size_t max_forms, std::vector<std::vector<LearnedTerm>>* terms) {
  WordStemmer stemmer(language);
  // The stems of the chosen words, each with the forms found for it.
  std::map<std::string, std::set<std::string>> found;
  auto stem_of = [&](const std::vector<std::string>& forms) {
    return forms.empty() ? std::string() : stemmer.Stem(forms.front());
  };
  for (const auto& subject : *terms) {
    for (const LearnedTerm& term : subject) {
      // operator[] enters the stem with no forms yet; list words whose stem is not entered here
      // are ignored later.
      found[stem_of(term.head_forms)];
      if (!term.tail_forms.empty()) found[stem_of(term.tail_forms)];
    }
  }
  for (std::size_t start = 0; start < forms_text.size();) {
    std::size_t end = forms_text.find('\n', start);
    if (end == std::string_view::npos) end = forms_text.size();
    OneWord line;
    TokenizeWords(forms_text.substr(start, end - start), language, line);
    start = end + 1;
    if (!line.found()) continue;
    auto stem = found.find(stemmer.Stem(line.word()));
    if (stem != found.end()) stem->second.insert(line.word());
  }
  for (auto& subject : *terms) {
    for (LearnedTerm& term : subject) {
      // The stem is taken before Extend sorts the forms, which can put another form in front.
      const std::string head = stem_of(term.head_forms);
      Extend(term.head_forms, found[head], max_forms);
      if (!term.tail_forms.empty()) {
        const std::string tail = stem_of(term.tail_forms);
        Extend(term.tail_forms, found[tail], max_forms);
      }
    }
  }
}
