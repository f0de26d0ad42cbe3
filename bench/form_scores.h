// The scoring rule of ScoreText over the matches of one text position, for
// the benchmark's baselines: each distinct (set, length) pair adds the mean
// weight of its matches to its set.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/group_weights.h"

struct FormMatch {
  std::uint32_t length;
  std::uint16_t set_index;
  std::int16_t group;
};

inline void AddFormMatchScores(std::vector<FormMatch>* matches, const GroupWeights& weights,
                               std::span<std::int32_t> scores) {
  std::sort(matches->begin(), matches->end(), [](const FormMatch& a, const FormMatch& b) {
    return a.set_index != b.set_index ? a.set_index < b.set_index : a.length < b.length;
  });
  const std::vector<FormMatch>& m = *matches;
  for (std::size_t i = 0; i < m.size();) {
    std::size_t j = i;
    std::int64_t sum = 0;
    for (; j < m.size() && m[j].set_index == m[i].set_index && m[j].length == m[i].length; ++j) {
      sum += GroupWeight(weights, m[j].group);
    }
    const auto mean = static_cast<std::int32_t>(sum / static_cast<std::int64_t>(j - i));
    scores[m[i].set_index] = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(scores[m[i].set_index]) + static_cast<std::uint32_t>(mean));
    i = j;
  }
  matches->clear();
}
