// The plain baseline: every surface form of every set in one
// std::unordered_map keyed by its text, looked up word by word. At each
// word the key grows by one word at a time while some longer form starts
// with it (a phrase), and the matches found are scored as ScoreText does.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/form_scores.h"
#include "bench/keyword_bench_corpus.h"
#include "engine/group_weights.h"

class PlainFormLookup {
 public:
  explicit PlainFormLookup(const std::vector<SurfaceForm>& forms);

  // Scores a normalised text (text mode) into `scores`.
  void Score(std::string_view text, const GroupWeights& weights, std::span<std::int32_t> scores) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  struct Forms {
    std::vector<FormMatch> matches;  // length, set and group of each form of this text
    bool longer_forms = false;       // some form goes on with a space and more words
  };
  std::unordered_map<std::string, Forms, Hash, std::equal_to<>> forms_;
};
