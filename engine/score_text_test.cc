/*
 * Checks how ScoreText turns keyword matches into one score per set. At a word start, the weights
 * of matches that share a set and a length are averaged, and the means of different lengths and
 * the totals of all word starts add up in that set's slot. Tests either go through ScoresOf, which
 * normalises the text first, or call ScoreText directly when they need raw text, their own buffer
 * or an observer. The expected numbers rest on the initial weights: group 1 weighs 2, group 2
 * weighs 5, group 3 weighs 1, and a phrase without a number scores 2.
 */
#include "engine/score_text.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/keyword_source_compiler.h"
#include "engine/test_keyword_sets.h"

namespace {

using Scores = std::vector<std::int32_t>;

TEST(ScoreTextTest, WorkedExample) {
  // Each string becomes a set of its own, in order, so the scores below are for these two sources.
  auto list = SetListOf({"bank|1\r\nbank account|2",
                         "{account,accounts}|3\r\ndata base|4\r\ndata bases|1"});
  const std::string text = "The bank account is open. Two accounts, one data bases!";
  EXPECT_EQ(NormalizeText(text, kTestDirId, kTextMode),
            "the bank account is open . two accounts , one data bases ! ");
  // Set 0: "bank" gives 2 and "bank account" 5, together 7. Set 1: "account" and "accounts" give 1
  // each and "data bases" 2, together 4; "data base" adds nothing, since the text's word is
  // "bases".
  EXPECT_EQ(ScoresOf(*list, text), (Scores{7, 4}));
}

// Runs each rule as a row of one table; a row that names no weights gets the initial ones.
TEST(ScoreTextTest, Rules) {
  GroupWeights heavy_one = InitialGroupWeights();
  heavy_one[1] = 10;
  // With -3 for group 5 and 0 for group 0 the mean is -3 / 2, which tells truncation (-1) from
  // rounding down (-2).
  GroupWeights negative = InitialGroupWeights();
  negative[5] = -3;
  struct RuleCase {
    const char* name;
    std::vector<std::string> sources;
    std::string text;
    Scores scores;
    GroupWeights weights = InitialGroupWeights();
  };
  // The equal-length row averages 2 and 5 to 3, while the distinct-lengths row adds the same
  // weights to 7. "a b" and "b c" share a word but start at different ones, so they add up too.
  const RuleCase cases[] = {
      {"every word position counts", {"bank"}, "bank, bank and bank", {6}},
      {"mean of equal length and set", {"bank|1\r\nloan\r\nbank|2"}, "bank", {3}},
      {"distinct lengths add up", {"bank|1\r\nbank account|2"}, "bank account", {7}},
      {"separate sets score apart", {"bank|2", "bank|3"}, "bank", {5, 1}},
      {"a group number of 1024 or more is its own weight", {"x|2000"}, "x", {2000}},
      {"group 0 weighs 0", {"x|0"}, "x", {0}},
      // Normalisation makes the minus a word of its own: " - 5" reads as 0.
      {"a minus after the bar is punctuation", {"x|-5"}, "x", {0}},
      {"changed group weight", {"bank|1"}, "bank", {10}, heavy_one},
      {"mean truncates toward zero", {"x|5\r\ny\r\nx|0"}, "x", {-1}, negative},
      {"overlapping phrases at different words", {"a b|1\r\nb c|2"}, "a b c", {7}},
      {"nothing matches", {"bank"}, "nothing here", {0}},
      {"empty text", {"bank"}, "", {0}},
      {"empty set", {""}, "bank", {0}},
      {"case does not matter", {"Bank|2"}, "BANK bank Bank", {15}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = SetListOf(c.sources);
    EXPECT_EQ(ScoresOf(*list, c.text, c.weights), c.scores);
  }
}

TEST(ScoreTextTest, NegativeGroupNumberIsItsOwnWeight) {
  // Only a source compiled as it stands (not through NormalizeText) can
  // hold one.
  auto list = SetListFilledBy([](KeywordDictionary* d) { return CompileKeywordSource(d, "x|-5"); });
  ASSERT_TRUE(list);
  // The score is the group number itself, -5, where the same source read through SetListOf scores
  // 0 in the table above.
  EXPECT_EQ(ScoresOf(*list, "x"), (Scores{-5}));
}

TEST(ScoreTextTest, LineBreaksSeparateWordsButNotCandidates) {
  // Texts in text mode have no line breaks; in any other text ScoreText
  // steps over them between words, while FindMatches ends a word at a space
  // only: "bank\r\nbank" and "bank\r" are single candidates that match
  // nothing, and only the middle bank counts.
  auto list = SetListOf({"bank|2"});
  // ScoresOf would normalise the line breaks away, so this test calls ScoreText with a buffer of
  // its own.
  std::vector<std::int32_t> scores(1024, 0);
  ASSERT_TRUE(list->EnsureMatcher());
  ASSERT_TRUE(ScoreText(list->matcher(), "\r\n  bank\r\nbank \n\n bank\r", InitialGroupWeights(), scores));
  // One match of group 2 gives 5; three counted words would give 15.
  EXPECT_EQ(scores[0], 5);
}

TEST(ScoreTextTest, ObserverSeesEveryWordStartsMatchesBeforeTheyAreScored) {
  // The observer gets each word start's matches as FindMatches reports
  // them, at the word's position, and the scores are those of the plain walk.
  auto list = SetListOf({"bank|1\r\nbank account|2", "bank|2\r\naccount|4"});
  ASSERT_TRUE(list->EnsureMatcher());
  const std::string text = NormalizeText("A bank account, no bank.", kTestDirId, kTextMode);
  std::vector<std::int32_t> plain(2, 0), observed(2, 0);
  ASSERT_TRUE(ScoreText(list->matcher(), text, InitialGroupWeights(), plain));
  std::vector<std::pair<std::size_t, std::vector<std::tuple<int, int, int>>>> seen;
  ASSERT_TRUE(ScoreText(list->matcher(), text, InitialGroupWeights(), observed,
                        [&](std::size_t position, std::span<const KeywordMatch> matches) {
                          // The matches are flattened to tuples, which compare with ==, so the
                          // whole record can be checked at once.
                          auto& at = seen.emplace_back(position, std::vector<std::tuple<int, int, int>>{});
                          for (const KeywordMatch& m : matches) at.second.emplace_back(m.length, m.set_index, m.group);
                        }));
  EXPECT_EQ(observed, plain);
  std::vector<std::pair<std::size_t, std::vector<std::tuple<int, int, int>>>> expected;
  // The words "a", ",", "no" and "." are missing here, so the comparison also shows that the
  // observer is not called where nothing matches.
  for (std::size_t position : {text.find("bank"), text.find("account"), text.rfind("bank")}) {
    MatchList list_at;
    ASSERT_TRUE(list->matcher().FindMatches(text.data() + position, text.size() - position, &list_at));
    auto& at = expected.emplace_back(position, std::vector<std::tuple<int, int, int>>{});
    for (const KeywordMatch& m : list_at.matches()) at.second.emplace_back(m.length, m.set_index, m.group);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(seen[0].second.size(), 3u);  // bank, bank account; bank
}

// Scores are added to what the buffer holds, 100 + 5 here, so a caller who wants plain scores must
// zero it first.
TEST(ScoreTextTest, AddsToTheBuffer) {
  auto list = SetListOf({"bank|2"});
  std::vector<std::int32_t> scores(1024, 0);
  scores[0] = 100;
  ASSERT_TRUE(ScoreText(*list, "bank", InitialGroupWeights(), scores));
  EXPECT_EQ(scores[0], 105);
}

// Follows the matcher's valid flag: unset on a new list, set by scoring, and unset again when Put
// replaces a set.
TEST(ScoreTextTest, BuildsTheMatcherOnceAfterAChange) {
  auto list = SetListOf({"bank|2"});
  EXPECT_FALSE(list->matcher_valid());
  EXPECT_EQ(ScoresOf(*list, "bank"), (Scores{5}));
  EXPECT_TRUE(list->matcher_valid());
  auto set = std::make_unique<KeywordSet>(kTestDirId, 0, "set0");
  set->LoadFromText("bank|3");
  list->Put(0, std::move(set));
  EXPECT_FALSE(list->matcher_valid());
  // The new set's group 3 weighs 1; a stale matcher would still give 5.
  EXPECT_EQ(ScoresOf(*list, "bank"), (Scores{1}));
}

TEST(ScoreTextTest, TooManyMatchesAtOneWordFail) {
  std::string source;
  // The phrase "x" comes 2049 times, with a different z word between each two, so that one word
  // start has 2049 matches.
  for (int i = 0; i < 2049; ++i) source += "x\r\nz" + std::to_string(i) + "\r\n";
  auto list = SetListOf({source});
  // ScoresOf returns an empty vector when ScoreText fails, which differs from a score of 0.
  EXPECT_TRUE(ScoresOf(*list, "x").empty());
  EXPECT_EQ(ScoresOf(*list, "z1 z2"), (Scores{4}));  // other words are fine
}

// Sets past index 1023 still get a slot, but their matches add nothing to it.
TEST(ScoreTextTest, SetsBeyond1024WeighZero) {
  std::vector<std::string> sources(1030, "x|3");
  auto list = SetListOf(sources);
  const Scores scores = ScoresOf(*list, "x");
  // The size is asserted first because the loop indexes by it; ScoresOf widens its buffer to 1030
  // for this list.
  ASSERT_EQ(scores.size(), 1030u);
  for (std::size_t i = 0; i < scores.size(); ++i) EXPECT_EQ(scores[i], i < 1024 ? 1 : 0) << i;
}

}  // namespace
