/*
 * Learns keywords for each subject by counting terms over the corpus in parallel and contrasting
 * the subjects. Workers claim documents from a shared counter and count into tables of their own,
 * which are merged once all workers have finished. Terms are then selected from the merged table,
 * extended with morphology forms if any were given, and merged with the hand-kept lines into a
 * keyword source and a word list per subject.
 */
#include "keyword_learning/keyword_learning.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "keyword_learning/document_reader.h"
#include "keyword_learning/keyword_source_writer.h"
#include "keyword_learning/morphology_forms.h"
#include "keyword_learning/term_table.h"

namespace {

// A subject without hand-kept lines gives an empty string, so it needs no entry in the map.
std::string HandLines(const std::map<std::string, std::string>& hand, const std::string& subject) {
  auto found = hand.find(subject);
  return found == hand.end() ? std::string() : found->second;
}

}  // namespace

bool HasSubjectsToLearn(const LearningCorpus& corpus, std::string* error) {
  if (corpus.subjects.size() < 2) {
    *error = corpus.subjects.empty()
                 ? "the corpus has no subjects (a folder per subject, or FILE<TAB>SUBJECT lines)"
                 : "the corpus has one subject only (" + corpus.subjects[0] +
                       "); terms are told apart against other subjects, so give two or more";
    return false;
  }
  // Exactly 256 subjects still pass.
  if (corpus.subjects.size() > 256) {
    *error = "the corpus has more than 256 subjects";
    return false;
  }
  return true;
}

bool LearnKeywords(const LearningRequest& request, const LearningProgress& progress,
                   LearningResult* result, std::string* error) {
  const LearningCorpus& corpus = request.corpus;
  if (!HasSubjectsToLearn(corpus, error)) return false;
  const std::size_t subjects = corpus.subjects.size();
  std::uint64_t total_bytes = 0;
  for (const CorpusDocument& document : corpus.documents) total_bytes += document.size;

  // At least one worker and no more than there are documents: 8 jobs for 3 documents give 3, and 0
  // jobs give 1, so tables[0] exists.
  const unsigned workers =
      std::max(1u, std::min<unsigned>(request.jobs, static_cast<unsigned>(corpus.documents.size())));
  std::vector<std::unique_ptr<TermTable>> tables;
  for (unsigned w = 0; w < workers; ++w)
    tables.push_back(std::make_unique<TermTable>(request.language, subjects));
  std::vector<std::string> skip_reasons(corpus.documents.size());
  // Workers write neighbouring entries at the same time. That is allowed for char elements, but
  // vector<bool> packs its bits and would make it a data race.
  std::vector<char> skipped(corpus.documents.size(), 0);
  std::atomic<std::size_t> next{0};
  std::atomic<std::uint64_t> bytes_done{0};

  auto work = [&](TermTable* table) {
    std::string text, why;
    // fetch_add hands each index to one worker only, so the per-document entries need no lock.
    for (std::size_t i; (i = next.fetch_add(1)) < corpus.documents.size();) {
      const CorpusDocument& document = corpus.documents[i];
      if (ReadDocumentText(document.path, &text, &why) == DocumentReadStatus::kText) {
        table->AddDocument(text, document.subject);
      } else {
        skipped[i] = 1;
        skip_reasons[i] = why;
      }
      // Skipped documents count too, so the progress can reach total_bytes.
      bytes_done += document.size;
    }
  };
  // Declared after the data the workers refer to: if an exception leaves this function, these
  // futures are destroyed first, and the destructor of a std::async future waits for its task.
  std::vector<std::future<void>> running;
  for (unsigned w = 1; w < workers; ++w)
    running.push_back(std::async(std::launch::async, work, tables[w].get()));
  if (progress) {
    // The calling thread draws the progress while one more worker counts.
    auto own = std::async(std::launch::async, work, tables[0].get());
    // This loop ends when the worker on tables[0] is done; others may still be busy with their
    // last documents.
    while (own.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
      progress(bytes_done.load(), total_bytes);
    own.get();
  } else {
    work(tables[0].get());
  }
  // Waits for the rest and rethrows a worker's exception. The merge below must not start earlier.
  for (auto& worker : running) worker.get();
  if (progress) progress(total_bytes, total_bytes);
  for (unsigned w = 1; w < workers; ++w) {
    tables[0]->Merge(*tables[w]);
    tables[w].reset();
  }
  const TermTable& table = *tables[0];

  result->subjects.clear();
  result->skipped.clear();
  // The sum of the listed sizes, skipped documents included.
  result->bytes_read = total_bytes;
  for (std::size_t i = 0; i < corpus.documents.size(); ++i) {
    if (skipped[i]) result->skipped.push_back({corpus.documents[i].path, skip_reasons[i]});
  }
  // Runs after the skipped list is filled, so on this failure the caller still gets the reasons,
  // with result->subjects empty.
  for (std::size_t s = 0; s < subjects; ++s) {
    if (table.documents_of(s) == 0) {
      *error = "the subject " + corpus.subjects[s] + " has no readable text document";
      return false;
    }
  }
  auto chosen = SelectTerms(table, request.options);
  // Has to come before the loop below, which moves the terms out of chosen and writes them into
  // both texts.
  if (!request.morphology_forms.empty())
    AddMorphologyForms(request.morphology_forms, request.language, request.options.max_forms,
                       &chosen);
  for (std::size_t s = 0; s < subjects; ++s) {
    SubjectResult subject;
    subject.name = corpus.subjects[s];
    subject.documents = table.documents_of(s);
    subject.words = table.words_of(s);
    subject.terms = std::move(chosen[s]);
    subject.keyword_source = MergeKeywordSource(HandLines(request.hand_keywords, subject.name),
                                                subject.terms, true, &subject.learned_keyword_lines);
    // Takes the leading terms only; the min keeps the end iterator inside the vector, so 40 terms
    // with a limit of 100 give 40.
    std::vector<LearnedTerm> list_terms(
        subject.terms.begin(),
        subject.terms.begin() + std::min(subject.terms.size(), request.options.max_list_terms));
    // The word list holds the hand-kept keyword lines too: the words a person
    // chose for the subject serve the semi-automatic analyzer as they serve
    // the automatic one, and where the corpus is small they are most of
    // what the subject has.
    subject.word_list = MergeKeywordSource(
        JoinHandSources(HandLines(request.hand_words, subject.name),
                        HandLines(request.hand_keywords, subject.name)),
        list_terms, false, &subject.learned_list_lines);
    result->subjects.push_back(std::move(subject));
  }
  return true;
}
