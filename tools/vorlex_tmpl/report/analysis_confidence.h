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

// The defaults of analyze --min-confidence: a choice whose density is below
// it is reported as uncertain. Measured on the demo's held-out texts and on
// texts about none of its subjects (bench/accuracy): the automatic
// analyzer's keyword sources are larger than the word lists, so its
// densities run higher.
constexpr double kDefaultMinConfidenceAuto = 220.0;
constexpr double kDefaultMinConfidenceSemi = 140.0;

struct AnalysisConfidence {
  bool measured = false;  // there was a chosen set to measure
  std::int32_t weight = 0;
  std::int32_t runner_up = 0;
  std::size_t words = 0;
  double density = 0;  // weight per 1,000 words
};

// `chosen_tag`: the name tag of the chosen template's set.
AnalysisConfidence MeasureConfidence(const std::vector<ExplainedSet>& ranked,
                                     const std::string& chosen_tag, std::size_t words);

// Words of the text as the engine sees them: the words of its normalised
// form, punctuation marks not counted.
std::size_t CountTextWords(std::string_view normalized_text);
