/*
 * Measures how well a chosen set fits a text. The caller counts words with CountTextWords, passes
 * the count to MeasureConfidence, and compares the density with a minimum such as
 * DefaultMinDensity gives. MeasureConfidence leaves min_density at 0 for the caller to fill.
 */
#include "tools/vorlex_tmpl/report/analysis_confidence.h"

#include <string_view>

AnalysisConfidence MeasureConfidence(const std::vector<ExplainedSet>& ranked,
                                     const std::string& chosen_tag, std::size_t words) {
  AnalysisConfidence confidence;
  confidence.words = words;
  for (const ExplainedSet& set : ranked) {
    // Only the first set with the chosen tag is the choice; a later one with the same tag competes
    // as runner-up.
    if (set.name_tag == chosen_tag && !confidence.measured) {
      confidence.measured = true;
      confidence.weight = set.weight;
    } else if (set.weight > confidence.runner_up) {
      confidence.runner_up = set.weight;
    }
  }
  // A chosen set that did not score still counts as measured, with weight 0 and density 0.
  if (!chosen_tag.empty()) confidence.measured = true;
  confidence.density = words == 0 ? 0.0 : confidence.weight * 1000.0 / static_cast<double>(words);
  return confidence;
}

double DefaultMinDensity(double mean_word_weight) {
  return kDefaultMinWordsPerThousand * mean_word_weight;
}

std::size_t CountTextWords(std::string_view text) {
  constexpr std::string_view kPunctuation = ".,!?;:\"'(){}[]-/";
  std::size_t words = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(text.find(' ', i), text.size());
    // A lone punctuation mark is skipped, but a longer run such as "..." counts as a word.
    if (end - i > 1 || kPunctuation.find(text[i]) == std::string_view::npos) ++words;
    i = end;
  }
  return words;
}
