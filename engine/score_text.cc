#include "engine/score_text.h"

#include <algorithm>
#include <new>
#include <optional>

#include "engine/keyword_set_list.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// Adds the contribution of one position's matches.
bool AddPositionScores(std::span<KeywordMatch> matches,
                       std::span<const std::int32_t, kGroupWeightCount> group_weights,
                       std::span<std::int32_t> scores) {
  // Order within the list does not change a mean, so group the pairs by
  // sorting.
  std::sort(matches.begin(), matches.end(), [](const KeywordMatch& a, const KeywordMatch& b) {
    return a.set_index != b.set_index ? a.set_index < b.set_index : a.length < b.length;
  });
  for (std::size_t i = 0; i < matches.size();) {
    std::size_t j = i;
    std::int64_t sum = 0;
    for (; j < matches.size() && matches[j].set_index == matches[i].set_index &&
           matches[j].length == matches[i].length;
         ++j) {
      sum += GroupWeight(group_weights, matches[j].group);
    }
    const std::uint16_t set = matches[i].set_index;
    if (set >= scores.size()) return false;
    const auto mean = static_cast<std::int32_t>(sum / static_cast<std::int64_t>(j - i));
    scores[set] = static_cast<std::int32_t>(static_cast<std::uint32_t>(scores[set]) +
                                            static_cast<std::uint32_t>(mean));
    i = j;
  }
  return true;
}

}  // namespace

bool ScoreText(const KeywordMatcher& matcher, std::string_view text,
               std::span<const std::int32_t, kGroupWeightCount> group_weights,
               std::span<std::int32_t> scores) {
  std::optional<MatchList> scratch;
  try {
    scratch.emplace();
  } catch (const std::bad_alloc&) {
    return false;
  }
  MatchList& list = *scratch;
  std::size_t position = 0;
  while (position < text.size() && IsSeparator(text[position])) ++position;
  while (position < text.size()) {
    if (!matcher.FindMatches(text.data() + position, text.size() - position, &list)) return false;
    if (!AddPositionScores(list.matches(), group_weights, scores)) return false;
    while (position < text.size() && !IsSeparator(text[position])) ++position;
    while (position < text.size() && IsSeparator(text[position])) ++position;
  }
  return true;
}

bool ScoreText(KeywordSetList& sets, std::string_view text,
               std::span<const std::int32_t, kGroupWeightCount> group_weights,
               std::span<std::int32_t> scores) {
  if (!sets.EnsureMatcher()) return false;
  return ScoreText(sets.matcher(), text, group_weights, scores);
}
