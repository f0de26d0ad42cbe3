// How far a caller can trust a template choice, from the keyword sets'
// weights for the text (KeywordExplainer, the same weights the engine
// ranks by): the weight of the chosen template's set (its main dictionary
// for the automatic analyzer, its word list for the semi-automatic one),
// the strongest weight of any other set, and the density: the chosen set's
// weight per 1,000 words of the text. A topical text scores its subject's
// words all along, so its density is high whatever its length; a text on
// none of the subjects gathers a few stray matches and stays low.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/vorlex_tmpl/report/keyword_explanation.h"

// The default of analyze --min-confidence, relative to the chosen set: a
// choice is uncertain when its density is below that of this many of the
// set's words per 1,000 words of the text, each at the set's mean word
// weight (KeywordExplainer::MeanWordWeight). The minimum follows the set's
// own scale of weights, so that sets of heavier or lighter words, of either
// analyzer and any direction, get a minimum in proportion. The number is the
// smallest whole one that marks 80% of the off-topic texts uncertain in the
// tuning part of bench/accuracy, in both directions of the demo and with
// both analyzers.
constexpr double kDefaultMinWordsPerThousand = 27.0;

// The density below which a choice of a set with this mean word weight is
// uncertain, unless --min-confidence names one.
double DefaultMinDensity(double mean_word_weight);

struct AnalysisConfidence {
  bool measured = false;  // there was a chosen set to measure
  std::int32_t weight = 0;
  std::int32_t runner_up = 0;
  std::size_t words = 0;
  double density = 0;  // weight per 1,000 words
  double min_density = 0;  // the density below which the choice is uncertain
};

// `chosen_tag`: the name tag of the chosen template's set.
AnalysisConfidence MeasureConfidence(const std::vector<ExplainedSet>& ranked,
                                     const std::string& chosen_tag, std::size_t words);

// Words of the text as the engine sees them: the words of its normalised
// form, punctuation marks not counted.
std::size_t CountTextWords(std::string_view normalized_text);
