// ScoreText: one integer score per keyword set for a normalised text.
//
// At each word of the text every match that FindMatches reports belongs to
// a (set, length) pair; each distinct pair adds to its set the mean weight
// (integer division, toward zero) of its matches. Overlapping phrases that
// start at different words count separately.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "engine/group_weights.h"
#include "engine/keyword_matcher.h"

class KeywordSetList;

// Adds the scores of `text` into `scores`, by set index. Scores add with
// 32-bit wrap-around. False when FindMatches fails or a match names a set
// beyond `scores`; the scores are then partial.
bool ScoreText(const KeywordMatcher& matcher, std::string_view text,
               std::span<const std::int32_t, kGroupWeightCount> group_weights,
               std::span<std::int32_t> scores);

// The same, handing each word start's matches (in FindMatches order) to
// `observe` with the word's position in `text` before they are scored.
using MatchObserver = std::function<void(std::size_t position, std::span<const KeywordMatch> matches)>;
bool ScoreText(const KeywordMatcher& matcher, std::string_view text,
               std::span<const std::int32_t, kGroupWeightCount> group_weights,
               std::span<std::int32_t> scores, const MatchObserver& observe);

// The same over a set list, with the matcher it gives for the text
// (KeywordSetList::MatcherFor; a matcher that cannot be built fails).
// REQUIRES: scores.size() >= the number of sets.
bool ScoreText(const KeywordSetList& sets, std::string_view text,
               std::span<const std::int32_t, kGroupWeightCount> group_weights,
               std::span<std::int32_t> scores);
