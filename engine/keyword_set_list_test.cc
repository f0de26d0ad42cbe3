/*
 * Checks which matcher KeywordSetList hands out for a text, and that the choice does not show in
 * the scores. Generated sources and texts share the words "w<set>x<line>", so the texts hit known
 * entries. The reference scores come from a second list with the same sources, because building
 * the full matcher on the list under test would end the phase in which texts get matchers of their
 * own.
 */
#include "engine/keyword_set_list.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/test_keyword_sets.h"

namespace {

// `sets` sources of `lines` words each ("w<set>x<line>" with endings), and
// texts that mention some of them.
std::vector<std::string> Sources(int sets, int lines) {
  std::vector<std::string> sources;
  for (int s = 0; s < sets; ++s) {
    std::string source;
    for (int l = 0; l < lines; ++l) {
      const std::string stem = "w" + std::to_string(s) + "x" + std::to_string(l);
      source += "{" + stem + "," + stem + "s," + stem + "ing}|" + std::to_string(l % 4) + "\r\n";
      // The head here is the bare stem, not the braced list, so for l = 0, 7, 14 and so on the
      // line opens a second group.
      if (l % 7 == 0) source += stem + " tail" + std::to_string(l % 3) + "|2\r\n";
    }
    sources.push_back(source);
  }
  return sources;
}

std::string Text(int seed, int words) {
  std::string text;
  for (int i = 0; i < words; ++i) {
    // The seed alone fixes the text, so a failure repeats. With two sets loaded, words with n % 5
    // above 1 name no set.
    const int n = seed * 31 + i * 17;
    text += "w" + std::to_string(n % 5) + "x" + std::to_string(n % 400);
    text += (n % 3 == 0) ? "s" : "";
    text += (n % 5 == 0) ? " tail" + std::to_string(n % 3) : "";
    text += (n % 11 == 0) ? "\r\n" : " ";
  }
  return NormalizeText(text, kTestDirId, kTextMode);
}

std::vector<std::int32_t> FullScores(KeywordSetList& list, const std::string& text) {
  std::vector<std::int32_t> scores(1024, 0);
  EXPECT_TRUE(list.EnsureMatcher());
  EXPECT_TRUE(ScoreText(list.matcher(), text, InitialGroupWeights(), scores));
  return scores;
}

TEST(KeywordSetListTest, ShortTextsHaveMatchersOfTheirOwnUntilTheFullOneWouldHavePaid) {
  auto list = SetListOf(Sources(5, 400));
  auto reference = SetListOf(Sources(5, 400));
  int own = 0;
  int full = 0;
  for (int n = 0; n < 400; ++n) {
    const std::string text = Text(n, 20);
    KeywordMatcher text_matcher;
    const KeywordMatcher* matcher = list->MatcherFor(text, &text_matcher);
    ASSERT_NE(matcher, nullptr);
    if (matcher == &text_matcher) {
      // Nothing calls Put during the run, so once the full matcher is valid MatcherFor has to
      // return it for each later text.
      ASSERT_EQ(full, 0) << "a text's own matcher after the full one";
      ++own;
      EXPECT_LT(matcher->entry_count(), 200u);
    } else {
      ASSERT_EQ(matcher, &list->matcher());
      ++full;
    }
    std::vector<std::int32_t> scores(1024, 0);
    ASSERT_TRUE(ScoreText(*matcher, text, InitialGroupWeights(), scores));
    ASSERT_EQ(scores, FullScores(*reference, text)) << "text " << n;
  }
  // One short text costs a small part of the full build, and the texts
  // together pay for it within the run.
  EXPECT_GT(own, 10);
  EXPECT_GT(full, 0);
  EXPECT_TRUE(list->matcher_valid());
}

// The cost counter is still 0 on this first call, so the text's own stems must bring the estimate
// up to the full entry count.
TEST(KeywordSetListTest, ALongTextTakesTheFullMatcherAtOnce) {
  auto list = SetListOf(Sources(2, 300));
  const std::string text = Text(1, 4000);
  KeywordMatcher text_matcher;
  EXPECT_EQ(list->MatcherFor(text, &text_matcher), &list->matcher());
}

TEST(KeywordSetListTest, AChangedSetStartsAfresh) {
  auto list = SetListOf({"alpha\r\nbeta|2"});
  // Two entries make the full cost 2, and 2 / 96 adds nothing, so only kept entries move the
  // counter. The 2000 is just a ceiling against an endless loop.
  for (int n = 0; n < 2000 && !list->matcher_valid(); ++n) {
    KeywordMatcher text_matcher;
    ASSERT_NE(list->MatcherFor("alpha", &text_matcher), nullptr);
  }
  ASSERT_TRUE(list->matcher_valid());
  auto set = std::make_unique<KeywordSet>(kTestDirId, 0, "set0");
  set->LoadFromText("gamma");
  list->Put(0, std::move(set));
  EXPECT_FALSE(list->matcher_valid());
  const std::vector<std::int32_t> scores = ScoresOf(*list, "alpha gamma");
  EXPECT_EQ(scores, ScoresOf(*SetListOf({"gamma"}), "alpha gamma"));
  // With "alpha" gone from the set, leaving it out of the text must not change the scores.
  EXPECT_EQ(scores, ScoresOf(*SetListOf({"gamma"}), "gamma"));
}

TEST(KeywordSetListTest, ThreadsScoreAlikeWhileTheFullMatcherIsBuilt) {
  auto list = SetListOf(Sources(6, 500));
  auto reference = SetListOf(Sources(6, 500));
  constexpr int kTexts = 120;
  std::vector<std::string> texts;
  std::vector<std::vector<std::int32_t>> expected;
  for (int n = 0; n < kTexts; ++n) {
    texts.push_back(Text(n, 30 + n % 50));
    expected.push_back(FullScores(*reference, texts.back()));
  }
  // Each thread counts in its own slot, so the counters need no lock; they are read after the
  // joins.
  std::vector<int> mismatches(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int n = 0; n < kTexts; ++n) {
        // The offset of 13 texts per thread makes the threads score different texts while the
        // matcher is being built.
        const int k = (n + t * 13) % kTexts;
        std::vector<std::int32_t> scores(1024, 0);
        if (!ScoreText(*list, texts[k], InitialGroupWeights(), scores) || scores != expected[k]) {
          ++mismatches[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(8, 0));
  EXPECT_TRUE(list->matcher_valid());
}

}  // namespace
