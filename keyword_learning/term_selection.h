// Which terms set a subject apart, and how much each weighs.
//
// Words: the log-odds ratio with an informative Dirichlet prior (Monroe,
// Colaresi and Quinn, "Fightin' Words", Political Analysis 16(4), 2008).
// For stem w and subject i against all other subjects together, with
// counts y (occurrences), totals n (words) and a prior that takes the
// corpus as a whole as its background, alpha_w = a0 * y_w / n, a0 =
// prior_share * n:
//   delta = log((y_wi + alpha_w) / (n_i + a0 - y_wi - alpha_w))
//         - log((y_wr + alpha_w) / (n_r + a0 - y_wr - alpha_w))
//   var   = 1 / (y_wi + alpha_w) + 1 / (y_wr + alpha_w),   z = delta / sqrt(var)
// A term is a candidate for i when it is in at least min_documents
// documents of i, z >= min_z, and its rate in i (occurrences per word) is
// at least min_rate_ratio times its rate in the other subjects: a large
// corpus makes small differences certain, and a certain small difference
// does not tell subjects apart. Function words (below) are never terms.
//
// Phrases: pairs of stems whose words follow each other, kept when they
// occur at least min_phrase_occurrences times and their log-likelihood
// ratio (Dunning 1993, G2 of the 2x2 table of the first and second stem)
// reaches min_phrase_llr; then scored by the same log-odds as words. Pairs
// with a function word are not phrases; a function word is a stem found in
// at least common_document_share of the documents of more than half the
// subjects.
//
// Weights, by the share s = rate_i / sum of the rates of all subjects
// (rate = occurrences / words of the subject):
//   group 2 (weight 5): z >= strong_z and s >= 0.7, the subject alone
//   group 1 (weight 2): s >= 0.4
//   group 3 (weight 1): otherwise, or when another subject also has the
//                       term as a candidate (a shared term)
// A term that is a candidate for more than a third of the subjects is
// common and kept for none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "keyword_learning/term_table.h"

struct LearningOptions {
  std::uint32_t min_documents = 3;
  double prior_share = 0.1;
  double min_z = 3.0;
  double strong_z = 8.0;
  double min_rate_ratio = 8.0;
  std::uint32_t min_phrase_occurrences = 4;
  double min_phrase_llr = 10.83;  // p < 0.001 for one degree of freedom
  double common_document_share = 0.3;
  std::uint32_t min_form_occurrences = 2;  // rarer forms are left out of a variant list
  std::size_t max_forms = 32;
  std::size_t max_words = 800;     // single-word terms per subject
  std::size_t max_phrases = 400;   // phrases per subject
  std::size_t max_list_terms = 150;  // terms of the word list per subject
};

struct LearnedTerm {
  std::vector<std::string> head_forms;  // sorted
  std::vector<std::string> tail_forms;  // sorted; empty for a single word
  int group = 1;
  double z = 0;
  std::vector<TermFrequencies> counts;  // per subject
};

// The group number's weight with the engine's initial group weights.
int GroupWeight(int group);

// Per subject, its terms, strongest first (ties by text).
std::vector<std::vector<LearnedTerm>> SelectTerms(const TermTable& table,
                                                  const LearningOptions& options);
