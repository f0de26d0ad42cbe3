#include "engine/score_text.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <vector>

#include "engine/keyword_set_list.h"
#include "engine/text_words.h"

namespace {

// The contribution of one position's matches, grouped by sorting: the
// plain reading of the rule, used when a match names a set beyond the
// scores (the scores are then partial, as this order leaves them).
bool AddSortedPositionScores(std::span<KeywordMatch> matches,
                             std::span<const std::int32_t, kGroupWeightCount> group_weights,
                             std::span<std::int32_t> scores) {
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

// Groups one position's matches by (set, length) in one pass, without
// sorting: each set seen at the position names its first group, and a
// set's groups are chained. Scores add with wrap-around, so the order in
// which the groups add their means does not change the result.
class PositionScorer {
 public:
  // REQUIRES: scores.size() stays the same for every Add.
  explicit PositionScorer(std::size_t score_count)
      : first_group_(std::min(score_count, kMaxIndexedSets), kNoGroup) {
    groups_.reserve(kMaxMatchesPerPosition);
  }

  bool Add(std::span<KeywordMatch> matches,
           std::span<const std::int32_t, kGroupWeightCount> group_weights,
           std::span<std::int32_t> scores) {
    if (AddOnePerSet(matches, group_weights, scores)) return true;
    for (const KeywordMatch& m : matches) {
      if (m.set_index >= first_group_.size()) {
        Reset();
        return AddSortedPositionScores(matches, group_weights, scores);
      }
      std::uint32_t& first = first_group_[m.set_index];
      std::uint32_t g = first;
      while (g != kNoGroup && groups_[g].length != m.length) g = groups_[g].next;
      if (g == kNoGroup) {
        g = static_cast<std::uint32_t>(groups_.size());
        groups_.push_back({m.length, m.set_index, 0, 0, first});
        first = g;
      }
      groups_[g].sum += GroupWeight(group_weights, m.group);
      ++groups_[g].count;
    }
    for (const Group& group : groups_) {
      // Most groups hold one match, whose weight is its mean.
      const auto mean = static_cast<std::int32_t>(group.count == 1 ? group.sum : group.sum / group.count);
      std::int32_t& score = scores[group.set_index];
      score = static_cast<std::int32_t>(static_cast<std::uint32_t>(score) +
                                        static_cast<std::uint32_t>(mean));
    }
    Reset();
    return true;
  }

 private:
  static constexpr std::uint32_t kNoGroup = UINT32_MAX;
  struct Group {
    std::int32_t length;
    std::uint16_t set_index;
    std::int64_t sum;
    std::int64_t count;
    std::uint32_t next;  // the set's previous group, or kNoGroup
  };

  // The usual position: no set matches twice with one length, so every
  // match is a group of its own and adds its weight. False, adding nothing,
  // otherwise. A few matches are compared pair by pair; more go by a bit
  // per set, and any set met twice takes the grouping path.
  bool AddOnePerSet(std::span<const KeywordMatch> matches,
                    std::span<const std::int32_t, kGroupWeightCount> group_weights,
                    std::span<std::int32_t> scores) {
    constexpr std::size_t kComparedPairwise = 8;
    if (matches.size() <= kComparedPairwise) {
      for (std::size_t k = 0; k < matches.size(); ++k) {
        if (matches[k].set_index >= first_group_.size()) return false;
        for (std::size_t j = 0; j < k; ++j) {
          if (matches[j].set_index == matches[k].set_index && matches[j].length == matches[k].length) {
            return false;
          }
        }
      }
      AddEach(matches, group_weights, scores);
      return true;
    }
    bool once = true;
    std::size_t k = 0;
    for (; k < matches.size(); ++k) {
      const std::uint16_t set = matches[k].set_index;
      if (set >= first_group_.size() || Seen(set)) {
        once = false;
        break;
      }
      seen_[set / 64] |= std::uint64_t{1} << (set % 64);
    }
    for (std::size_t i = 0; i < k; ++i) seen_[matches[i].set_index / 64] = 0;
    if (!once) return false;
    AddEach(matches, group_weights, scores);
    return true;
  }
  static void AddEach(std::span<const KeywordMatch> matches,
                      std::span<const std::int32_t, kGroupWeightCount> group_weights,
                      std::span<std::int32_t> scores) {
    for (const KeywordMatch& m : matches) {
      std::int32_t& score = scores[m.set_index];
      score = static_cast<std::int32_t>(static_cast<std::uint32_t>(score) +
                                        static_cast<std::uint32_t>(GroupWeight(group_weights, m.group)));
    }
  }
  bool Seen(std::uint16_t set) const { return (seen_[set / 64] >> (set % 64)) & 1u; }

  // Leaves every set without groups, ready for the next position.
  void Reset() {
    for (const Group& group : groups_) first_group_[group.set_index] = kNoGroup;
    groups_.clear();
  }

  std::vector<std::uint32_t> first_group_;  // by set index
  std::vector<Group> groups_;
  std::array<std::uint64_t, kMaxIndexedSets / 64> seen_{};  // sets of the position, by bit
};

// ScoreText's walk, with observe(position, matches) at every word start
// that has matches.
template <class Observe>
bool ScoreWords(const KeywordMatcher& matcher, std::string_view text,
                std::span<const std::int32_t, kGroupWeightCount> group_weights,
                std::span<std::int32_t> scores, Observe&& observe) {
  std::optional<MatchList> scratch;
  std::optional<PositionScorer> scorer;
  try {
    scratch.emplace();
    scorer.emplace(scores.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  MatchList& list = *scratch;
  // The words ahead: each one's table slot is fetched when it joins, the
  // record its slot names a few words before its turn and the tail forms
  // that record names a few words later, so that the cache misses of
  // several words overlap.
  constexpr std::size_t kSlotsAhead = 12;
  constexpr std::size_t kRecordsAhead = 6;
  constexpr std::size_t kTailsAhead = 3;
  constexpr std::size_t kRing = 16;
  static_assert(kSlotsAhead < kRing && kRecordsAhead < kSlotsAhead && kTailsAhead < kRecordsAhead);
  struct Ahead {
    std::size_t position;
    WordProbe probe;
  };
  std::array<Ahead, kRing> ahead;
  std::size_t first = 0;
  std::size_t count = 0;
  std::size_t scan = SkipWordSeparators(text, 0);
  const auto join_next = [&] {
    if (scan >= text.size()) return;
    const WordProbe probe = matcher.Probe(text.data() + scan, text.size() - scan);
    ahead[(first + count++) % kRing] = {scan, probe};
    scan = probe.no_line_break ? SkipWordSeparators(text, scan + probe.word) : NextWordStart(text, scan);
  };
  while (count < kSlotsAhead && scan < text.size()) join_next();
  while (count > 0) {
    if (count > kRecordsAhead) matcher.FetchRecord(&ahead[(first + kRecordsAhead) % kRing].probe);
    if (count > kTailsAhead) {
      Ahead& later = ahead[(first + kTailsAhead) % kRing];
      matcher.FetchTails(text.data() + later.position, &later.probe);
    }
    const Ahead word = ahead[first];
    first = (first + 1) % kRing;
    --count;
    join_next();
    if (!matcher.FindMatches(text.data() + word.position, text.size() - word.position, word.probe, &list)) {
      return false;
    }
    if (list.matches().empty()) continue;
    observe(word.position, std::span<const KeywordMatch>(list.matches()));
    if (!scorer->Add(list.matches(), group_weights, scores)) return false;
  }
  return true;
}

}  // namespace

bool ScoreText(const KeywordMatcher& matcher, std::string_view text,
               std::span<const std::int32_t, kGroupWeightCount> group_weights,
               std::span<std::int32_t> scores) {
  return ScoreWords(matcher, text, group_weights, scores, [](std::size_t, std::span<const KeywordMatch>) {});
}

bool ScoreText(const KeywordMatcher& matcher, std::string_view text,
               std::span<const std::int32_t, kGroupWeightCount> group_weights,
               std::span<std::int32_t> scores, const MatchObserver& observe) {
  return ScoreWords(matcher, text, group_weights, scores, observe);
}

bool ScoreText(const KeywordSetList& sets, std::string_view text,
               std::span<const std::int32_t, kGroupWeightCount> group_weights,
               std::span<std::int32_t> scores) {
  KeywordMatcher text_matcher;
  const KeywordMatcher* matcher = sets.MatcherFor(text, &text_matcher);
  return matcher != nullptr && ScoreText(*matcher, text, group_weights, scores);
}
