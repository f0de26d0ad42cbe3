// Learning keyword sources from a labelled corpus: every document read
// (ReadDocumentText) and counted (TermTable) on `jobs` threads, the terms of
// each subject chosen (SelectTerms) and written as a keyword source and a
// word list per subject, each merged with its hand-kept lines (the word
// list with the hand-kept word list's lines and then the hand-kept keyword
// lines that these do not cover).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "keyword_learning/learning_corpus.h"
#include "keyword_learning/learning_language.h"
#include "keyword_learning/term_selection.h"

struct LearningRequest {
  LearningCorpus corpus;
  LearningLanguage language = LearningLanguage::kEnglish;
  LearningOptions options;
  unsigned jobs = 1;
  // Hand-kept lines per subject (UTF-8 keyword source text); none: no entry.
  std::map<std::string, std::string> hand_keywords, hand_words;
  // Word forms of the language's morphology, one a line (morphology_forms.h);
  // empty: the variant lists hold the corpus's forms only.
  std::string morphology_forms;
};

struct SkippedDocument {
  std::string path;
  std::string why;
};

struct SubjectResult {
  std::string name;
  std::uint32_t documents = 0;
  std::uint64_t words = 0;
  std::vector<LearnedTerm> terms;  // chosen for the keyword source, strongest first
  std::string keyword_source;      // hand lines, then learned ones; ends in a line end
  std::string word_list;           // no line end after the last line
  std::size_t learned_keyword_lines = 0, learned_list_lines = 0;
};

struct LearningResult {
  std::vector<SubjectResult> subjects;
  std::vector<SkippedDocument> skipped;  // unreadable or not text, in corpus order
  std::uint64_t bytes_read = 0;
};

// Called on the calling thread about ten times a second: bytes done, all.
using LearningProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// False with *error when the corpus has fewer than two subjects, or more
// than 256.
bool HasSubjectsToLearn(const LearningCorpus& corpus, std::string* error);

// False with *error when the corpus cannot be learned from: the subjects
// HasSubjectsToLearn refuses, or a subject without a readable document.
bool LearnKeywords(const LearningRequest& request, const LearningProgress& progress,
                   LearningResult* result, std::string* error);
