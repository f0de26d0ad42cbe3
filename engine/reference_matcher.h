// For the tests only: a plain, slow reading of the matching and scoring
// rules over compiled dictionaries, to check KeywordMatcher and ScoreText
// against. It decodes every entry, every tail (prefix and record text joined
// into one) and every ending block (its lists read in a row into a set)
// with its own code, and at every word tries every entry of every set.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/group_weights.h"
#include "engine/keyword_dictionary.h"
#include "engine/keyword_matcher.h"

// The matches at the start of a text, in the order the rule reports them,
// the dictionary at position k standing for set k (the first 1024 only).
class ReferenceMatcher {
 public:
  explicit ReferenceMatcher(std::span<const KeywordDictionary* const> dictionaries);
  ~ReferenceMatcher();
  // False when there are more than 2048 matches.
  bool FindMatches(std::string_view rest, std::vector<KeywordMatch>* matches) const;

 private:
  struct Plain;
  std::unique_ptr<Plain> plain_;
};

// Scores `text` as ScoreText does, the dictionary at position k standing
// for set k (the first 1024 only). False when a position has more than 2048
// matches. *scores gets one entry per dictionary.
bool ReferenceScoreText(std::span<const KeywordDictionary* const> dictionaries,
                        std::string_view text,
                        std::span<const std::int32_t, kGroupWeightCount> group_weights,
                        std::vector<std::int32_t>* scores);
