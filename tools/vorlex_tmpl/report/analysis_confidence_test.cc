// The confidence of a choice and how analyze reports it.
#include "tools/vorlex_tmpl/report/analysis_confidence.h"

#include <gtest/gtest.h>

#include "json/json_value.h"
#include "tools/vorlex_tmpl/data/demo_content.h"
#include "tools/vorlex_tmpl/report/analysis_report.h"
#include "tools/vorlex_tmpl/report/keyword_explanation.h"

namespace {

// ReportedResult holds its label by reference, so the label is a constant that lives as long as
// the whole run.
const std::string kLabel = "a.txt";

using vxjson::JsonValue;

// Density is weight * 1000 / words: 30 over 300 words gives 100.0, and 12 gives 40.0. The
// runner-up is the strongest set other than the chosen one, so it can exceed the chosen weight, as
// it does for LAW (12 against 30).
TEST(AnalysisConfidenceTest, WeightRunnerUpAndDensity) {
  const std::vector<ExplainedSet> ranked = {{"FIN", 30, {}}, {"LAW", 12, {}}, {"MED", 4, {}}};
  struct Case {
    const char* tag;
    std::size_t words;
    std::int32_t weight, runner_up;
    double density;
  };
  const Case cases[] = {
      {"FIN", 300, 30, 12, 100.0},
      {"LAW", 300, 12, 30, 40.0},   // the template's set need not be the strongest
      {"COMP", 300, 0, 30, 0.0},    // its set did not score
      {"FIN", 0, 30, 12, 0.0},      // no words: no density
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const AnalysisConfidence confidence = MeasureConfidence(ranked, c.tag, c.words);
    // True for the unscored tag and for zero words as well: naming a set is enough to count as
    // measured, and a zero word count must yield density 0 instead of a division by zero.
    EXPECT_TRUE(confidence.measured);
    EXPECT_EQ(confidence.weight, c.weight);
    EXPECT_EQ(confidence.runner_up, c.runner_up);
    EXPECT_DOUBLE_EQ(confidence.density, c.density);
  }
}

// The default minimum density scales with the weights of the chosen set's
// words: words alone count at their group's weight, phrases not at all.
TEST(AnalysisConfidenceTest, TheDefaultMinimumFollowsTheChosenSetsWordWeights) {
  StoreDirection direction;
  direction.dir_id = 1;
  // In a word list the number after the bar is the word's group. The expected weights below are 5
  // for group 2, 1 for group 3 and 2 for a word without a number.
  direction.templates = {
      {"LAW", {}, {{kWordsStreamName, "court|2\r\njudge|2\r\nverdict|3\r\nhabeas corpus|2"}}},
      {"MUS", {}, {{kWordsStreamName, "fugue\r\nsonata"}}},
      {"MED", {}, {}},
  };
  KeywordExplainer explainer;
  explainer.LoadWordLists(direction);
  // Court and judge weigh 5 each and verdict 1, so the mean is 11 / 3; counting the phrase too
  // would give 16 / 4.
  EXPECT_DOUBLE_EQ(explainer.MeanWordWeight("LAW"), (5 + 5 + 1) / 3.0);
  EXPECT_DOUBLE_EQ(explainer.MeanWordWeight("MUS"), 2.0);
  EXPECT_DOUBLE_EQ(explainer.MeanWordWeight("MED"), 0.0);  // no word list
  // With a mean of 2.0 the minimum comes to 2.0 * 27 = 54 per 1,000 words.
  EXPECT_DOUBLE_EQ(DefaultMinDensity(explainer.MeanWordWeight("MUS")),
                   2.0 * kDefaultMinWordsPerThousand);
}

// Each set's words come once each, in the order the text has them first,
// phrases among them, with the text's word count beside.
TEST(AnalysisConfidenceTest, ExplanationListsEachSetsWordsOnceInTextOrder) {
  StoreDirection direction;
  direction.dir_id = 1;
  direction.templates = {
      {"LAW", {}, {{kWordsStreamName, "court|2\r\njudge|2\r\nhabeas corpus|2"}}},
      {"MUS", {}, {{kWordsStreamName, "fugue|3"}}},
  };
  KeywordExplainer explainer;
  explainer.LoadWordLists(direction);
  std::size_t words = 0;
  // LAW matches five times: judge, court, court, habeas corpus and the judge in "judge's". Repeats
  // add to the weight but not to the word list.
  const std::vector<ExplainedSet> ranked =
      explainer.Explain("The judge and the court. A court of habeas corpus; the judge's fugue.", &words);
  ASSERT_EQ(ranked.size(), 2u);
  EXPECT_EQ(ranked[0].name_tag, "LAW");
  EXPECT_EQ(ranked[0].words, (std::vector<std::string>{"judge", "court", "habeas corpus"}));
  // Five matches at weight 5 each, the phrase weighing as much as a single word of its group.
  EXPECT_EQ(ranked[0].weight, 5 * 5);
  EXPECT_EQ(ranked[1].name_tag, "MUS");
  EXPECT_EQ(ranked[1].words, (std::vector<std::string>{"fugue"}));
  // One more than the 13 words between spaces, because "judge's" counts as two once its apostrophe
  // is split off.
  EXPECT_EQ(words, 14u);
}

// The inputs imitate normalised text, where a punctuation mark stands between spaces as a token of
// its own; a text of marks alone has no words.
TEST(AnalysisConfidenceTest, WordsArePunctuationFree) {
  EXPECT_EQ(CountTextWords("The bank , the court ! "), 4u);
  EXPECT_EQ(CountTextWords(""), 0u);
  EXPECT_EQ(CountTextWords("a - b / c"), 3u);
  EXPECT_EQ(CountTextWords(" . . . "), 0u);
}

// The status is set by hand, so this checks only the reporting: the same figures must appear under
// either status, and 25 * 1000 / 500 = 50.0 is printed beside the minimum of 54.0.
TEST(AnalysisConfidenceTest, TextAndJsonCarryTheConfidenceAndTheUncertainStatus) {
  for (AnalysisStatus status : {AnalysisStatus::kChosen, AnalysisStatus::kUncertain}) {
    SCOPED_TRACE(AnalysisStatusName(status));
    BatchResult result;
    result.outcome = {status, "LAW", {}, {}, ""};
    result.confidence = MeasureConfidence({{"LAW", 25, {}}, {"FIN", 5, {}}}, "LAW", 500);
    result.confidence.min_density = 54.0;
    const std::string text = ResultText({kLabel, result, nullptr}, false, true);
    EXPECT_NE(text.find("confidence: weight 25, runner-up 5, density 50.0 per 1000 words "
                        "(500 words; uncertain below 54.0)"),
              std::string::npos)
        << text;
    // Searching backwards from position 0 can match only at the very start, so the heading must
    // open the block.
    EXPECT_EQ(text.rfind(status == AnalysisStatus::kUncertain ? "a.txt: uncertain: template LAW\n"
                                                              : "a.txt: template LAW\n",
                         0),
              0u)
        << text;
    JsonValue value;
    std::string error;
    ASSERT_TRUE(vxjson::ParseJson(ResultJsonLine({kLabel, result, nullptr}, false), &value, &error)) << error;
    EXPECT_EQ(value.Find("status")->text, AnalysisStatusName(status));
    EXPECT_EQ(value.Find("template")->text, "LAW");
    const JsonValue* confidence = value.Find("confidence");
    ASSERT_NE(confidence, nullptr);
    EXPECT_EQ(confidence->Find("weight")->Integer(), 25);
    EXPECT_EQ(confidence->Find("runner_up")->Integer(), 5);
    EXPECT_EQ(confidence->Find("words")->Integer(), 500);
    // Checked for presence only, since Integer() gives nullopt for a number written with a
    // fraction.
    ASSERT_NE(confidence->Find("density"), nullptr);
    ASSERT_NE(confidence->Find("min_density"), nullptr);
  }
  // The same template under two statuses must be tallied apart. No format is counted here, so the
  // summary ends without a formats part.
  TemplateTally tally;
  tally.Add({AnalysisStatus::kUncertain, "LAW", {}, {}, ""});
  tally.Add({AnalysisStatus::kChosen, "LAW", {}, {}, ""});
  EXPECT_EQ(tally.Summary(), "summary: 2 files: (uncertain) LAW 1, LAW 1\n");
  // Nothing measured: null.
  BatchResult none;
  JsonValue value;
  std::string error;
  ASSERT_TRUE(vxjson::ParseJson(ResultJsonLine({kLabel, none, nullptr}, false), &value, &error));
  // The member has to be there with a null value; leaving it out would make Find return a null
  // pointer.
  EXPECT_EQ(value.Find("confidence")->kind, JsonValue::Kind::kNull);
}

}  // namespace
