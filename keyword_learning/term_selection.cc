/*
 * Turns the corpus counts of a table into ranked terms per subject, in two passes through the same
 * scoring. The word pass also leaves each stem's total and its function-word flag, which the
 * phrase pass needs to choose its stem pairs, so it has to run first. Each pass is cut to its own
 * limit and appended to the shared lists, which are then sorted again by z.
 */
#include "keyword_learning/term_selection.h"

#include "keyword_learning/pair_count_table.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

constexpr double kStrongShare = 0.7;
constexpr double kOrdinaryShare = 0.4;

struct SubjectTotals {
  std::vector<double> words;
  double all_words = 0;
};

double LogOddsZ(double in_subject, double in_rest, double subject_words, double rest_words,
                double all_words, double total, double prior_share) {
  const double a0 = prior_share * all_words;
  // The prior acts as a0 extra words spread like the whole corpus, so a term the other subjects
  // never use still has a finite logarithm. Example: 100 uses, all in a subject with 10,000 of
  // 100,000 words, and prior_share 0.1 give alpha 10, a = 110, b = 10, delta about 4.01 and z
  // about 12.1.
  const double alpha = a0 * total / all_words;
  const double a = in_subject + alpha, b = in_rest + alpha;
  const double delta = std::log(a / (subject_words + a0 - a)) - std::log(b / (rest_words + a0 - b));
  return delta / std::sqrt(1 / a + 1 / b);
}

// Zero takes the limit of x log x; computed directly it would be 0 times minus infinity, which is
// NaN.
double XLogX(double x) { return x > 0 ? x * std::log(x) : 0; }

// Dunning's G2 for a pair seen k11 times, its first stem n1 times, its
// second n2 times, among n words.
double PairLlr(double k11, double n1, double n2, double n) {
  // k12 and k21 count each stem without the other, k22 the words left over. Example: two stems
  // seen 10 times each, always together, among 1000 words give the cells 10, 0, 0, 990 and a
  // result of about 112.
  const double k12 = std::max(0.0, n1 - k11), k21 = std::max(0.0, n2 - k11);
  const double k22 = std::max(0.0, n - k11 - k12 - k21);
  return 2 * (XLogX(k11) + XLogX(k12) + XLogX(k21) + XLogX(k22) - XLogX(k11 + k12) -
              XLogX(k21 + k22) - XLogX(k11 + k21) - XLogX(k12 + k22) + XLogX(n));
}

// A term's counts per subject, from one of the table's sources.
struct Candidate {
  std::vector<std::string> head_forms, tail_forms;
  std::vector<TermFrequencies> counts;
  bool function_word = false;
};

// The forms of every stem the corpus shows often enough, sorted; the most
// frequent form always.
std::vector<std::vector<std::string>> FormsByStem(const TermTable& table,
                                                  const LearningOptions& options) {
  std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> ranked(table.stem_count());
  for (std::uint32_t form = 0; form < table.form_count(); ++form)
    ranked[table.stem_of_form(form)].push_back({table.form_occurrences(form), form});
  std::vector<std::vector<std::string>> forms(table.stem_count());
  for (std::size_t stem = 0; stem < ranked.size(); ++stem) {
    auto& list = ranked[stem];
    // Ties go by text, not by id: ids depend on the order in which a table met its words, and the
    // cut at max_forms must not.
    std::sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : table.form(a.second) < table.form(b.second);
    });
    for (std::size_t k = 0; k < list.size() && k < options.max_forms; ++k) {
      // Counts fall along the list, so the first rare form ends it. Example: counts 5, 2, 1 with a
      // minimum of 2 keep two forms, while a lone form seen once stays.
      if (k > 0 && list[k].first < options.min_form_occurrences) break;
      forms[stem].push_back(table.form(list[k].second));
    }
    std::sort(forms[stem].begin(), forms[stem].end());
  }
  return forms;
}

void Score(std::vector<Candidate>& candidates, const SubjectTotals& totals,
           const LearningOptions& options, std::size_t max_terms,
           std::vector<std::vector<LearnedTerm>>& out) {
  const std::size_t subjects = totals.words.size();
  std::vector<std::vector<LearnedTerm>> chosen(subjects);
  std::vector<double> z(subjects);
  for (Candidate& candidate : candidates) {
    double total = 0, rate_sum = 0;
    for (std::size_t s = 0; s < subjects; ++s) {
      total += candidate.counts[s].occurrences;
      if (totals.words[s] > 0) rate_sum += candidate.counts[s].occurrences / totals.words[s];
    }
    std::size_t candidate_subjects = 0;
    for (std::size_t s = 0; s < subjects; ++s) {
      const double in_subject = candidate.counts[s].occurrences;
      z[s] = candidate.counts[s].documents < options.min_documents
                 ? 0
                 : LogOddsZ(in_subject, total - in_subject, totals.words[s],
                            totals.all_words - totals.words[s], totals.all_words, total,
                            options.prior_share);
      // Counted before the rate test below, so a subject that fails that test still makes the term
      // shared or common.
      if (z[s] >= options.min_z) ++candidate_subjects;
    }
    // Example: of 9 subjects 3 may share a term, and a fourth drops it for all of them; with one
    // or two subjects no term passes.
    if (candidate.function_word || candidate_subjects == 0 || candidate_subjects * 3 > subjects)
      continue;
    for (std::size_t s = 0; s < subjects; ++s) {
      if (z[s] < options.min_z) continue;
      // Effect size: the subject's rate against the rate of all the others.
      const double rate = candidate.counts[s].occurrences / totals.words[s];
      const double rest_rate = (total - candidate.counts[s].occurrences) /
                               std::max(1.0, totals.all_words - totals.words[s]);
      if (rate < options.min_rate_ratio * rest_rate) continue;
      const double share = rate / rate_sum;
      LearnedTerm term{candidate.head_forms, candidate.tail_forms, 3, z[s], candidate.counts};
      // Example: in three subjects of equal size, rates of 0.009, 0.001 and 0.001 give the first a
      // share of 0.82: group 2 if z reaches strong_z, otherwise group 1. A second candidate
      // subject would leave it in group 3.
      if (candidate_subjects == 1 && share >= kStrongShare && z[s] >= options.strong_z)
        term.group = 2;
      else if (candidate_subjects == 1 && share >= kOrdinaryShare)
        term.group = 1;
      chosen[s].push_back(std::move(term));
    }
  }
  for (std::size_t s = 0; s < subjects; ++s) {
    auto& terms = chosen[s];
    std::sort(terms.begin(), terms.end(), [](const LearnedTerm& a, const LearnedTerm& b) {
      if (a.z != b.z) return a.z > b.z;
      return std::tie(a.head_forms, a.tail_forms) < std::tie(b.head_forms, b.tail_forms);
    });
    if (terms.size() > max_terms) terms.resize(max_terms);
    for (LearnedTerm& term : terms) out[s].push_back(std::move(term));
  }
}

}  // namespace

// Numbers from 1024 up are their own weight, so 1500 weighs 1500; the remaining unlisted numbers
// weigh 0.
int GroupWeight(int group) {
  switch (group) {
    case 1: return 2;
    case 2: return 5;
    case 3: case 4: return 1;
    default: return group >= 1024 ? group : 0;
  }
}

std::vector<std::vector<LearnedTerm>> SelectTerms(const TermTable& table,
                                                  const LearningOptions& options) {
  const std::size_t subjects = table.subject_count();
  SubjectTotals totals;
  for (std::size_t s = 0; s < subjects; ++s) {
    totals.words.push_back(static_cast<double>(table.words_of(s)));
    totals.all_words += totals.words.back();
  }
  std::vector<std::vector<LearnedTerm>> out(subjects);
  // The scoring divides by this total, so an empty corpus gets one empty list per subject here.
  if (totals.all_words == 0) return out;
  const auto forms = FormsByStem(table, options);

  std::vector<Candidate> words;
  std::vector<double> stem_total(table.stem_count(), 0);
  std::vector<char> function_word(table.stem_count(), 0);
  for (std::uint32_t stem = 0; stem < table.stem_count(); ++stem) {
    Candidate candidate{forms[stem], {}, {}};
    std::size_t frequent_in = 0;
    for (std::size_t s = 0; s < subjects; ++s) {
      candidate.counts.push_back(table.stem_counts(stem, s));
      stem_total[stem] += candidate.counts.back().occurrences;
      if (candidate.counts.back().documents >=
          options.common_document_share * table.documents_of(s))
        ++frequent_in;
    }
    // A strict majority: of 10 subjects, 6 are enough and 5 are not. The phrase pass reads the
    // flag by stem id, after the candidate has been moved away.
    function_word[stem] = frequent_in * 2 > subjects;
    candidate.function_word = function_word[stem];
    if (!candidate.head_forms.empty()) words.push_back(std::move(candidate));
  }
  Score(words, totals, options, options.max_words, out);

  // Phrases: first the pairs seen often enough over all subjects, then
  // their counts per subject.
  PairCountTable<std::uint32_t> pair_totals;
  table.ForEachPair([&](const TermTable::PairCount& pair) {
    // The key leaves the subject out, so a pair's entries from different subjects add up to one
    // total.
    pair_totals[std::uint64_t{pair.first} << 32 | pair.second] += pair.counts.occurrences;
  });
  PairCountTable<std::uint32_t> phrase_index;  // pair -> index in phrases + 1
  std::vector<Candidate> phrases;
  pair_totals.ForEach([&](std::uint64_t key, std::uint32_t occurrences) {
    const auto first = static_cast<std::uint32_t>(key >> 32);
    const auto second = static_cast<std::uint32_t>(key);
    if (first == second || function_word[first] || function_word[second] ||
        occurrences < options.min_phrase_occurrences ||
        PairLlr(occurrences, stem_total[first], stem_total[second], totals.all_words) <
            options.min_phrase_llr)
      return;
    phrases.push_back({forms[first], forms[second], std::vector<TermFrequencies>(subjects)});
    phrase_index[key] = static_cast<std::uint32_t>(phrases.size());
  });
  table.ForEachPair([&](const TermTable::PairCount& pair) {
    const std::uint32_t* index = phrase_index.Find(std::uint64_t{pair.first} << 32 | pair.second);
    // The stored numbers are positions in phrases, so the counts must be filled in before the sort
    // below moves the elements.
    if (index != nullptr) phrases[*index - 1].counts[pair.subject] = pair.counts;
  });
  // Sorted by text, so that the order of the pair table does not matter.
  std::sort(phrases.begin(), phrases.end(), [](const Candidate& a, const Candidate& b) {
    return std::tie(a.head_forms, a.tail_forms) < std::tie(b.head_forms, b.tail_forms);
  });
  Score(phrases, totals, options, options.max_phrases, out);
  for (auto& terms : out) {
    // Words and phrases arrive as two sorted runs; the stable sort keeps words ahead of phrases
    // with the same z.
    std::stable_sort(terms.begin(), terms.end(),
                     [](const LearnedTerm& a, const LearnedTerm& b) { return a.z > b.z; });
  }
  return out;
}
