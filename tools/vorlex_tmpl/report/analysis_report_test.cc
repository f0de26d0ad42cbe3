// The JSON line and the summary of vorlex-tmpl analyze.
#include "tools/vorlex_tmpl/report/analysis_report.h"

#include <gtest/gtest.h>

#include "tools/vorlex_tmpl/json/json_value.h"

namespace {

using cli_json::JsonValue;

TEST(AnalysisReportTest, JsonLineReadsBack) {
  BatchResult result;
  result.outcome = {AnalysisStatus::kChosen, "LAW \"x\"", {"FIN"}, {"Юридический"}, ""};
  result.explanation = {{"LAW", 12, {"court", "judge"}}};
  const StoreDirection direction{2, "Русский-Английский", "ru-en", {}};
  const std::string label = "dir/a b.txt";
  const std::string line = ResultJsonLine({label, result, &direction}, /*explain=*/true);
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  JsonValue value;
  std::string error;
  ASSERT_TRUE(cli_json::ParseJson(line, &value, &error)) << error;
  EXPECT_EQ(value.Find("file")->text, "dir/a b.txt");
  EXPECT_EQ(value.Find("status")->text, "chosen");
  EXPECT_EQ(value.Find("template")->text, "LAW \"x\"");
  EXPECT_EQ(value.Find("tied")->items.at(0).text, "FIN");
  EXPECT_EQ(value.Find("advice")->items.at(0).text, "Юридический");
  EXPECT_EQ(value.Find("message")->kind, JsonValue::Kind::kNull);
  EXPECT_EQ(value.Find("explain")->items.at(0).Find("words")->items.size(), 2u);
  EXPECT_EQ(*value.Find("dir_id")->Integer(), 2);
  EXPECT_EQ(value.Find("direction")->text, "ru-en");
  EXPECT_EQ(value.Find("file_bytes"), nullptr);
}

// Names that are not UTF-8 keep their bytes: as they are in text and TSV,
// as numbers beside the readable "file" in JSON.
TEST(AnalysisReportTest, FileNamesKeepTheirBytes) {
  BatchResult result;
  result.outcome = {AnalysisStatus::kChosen, "LAW", {"FIN", "TAX"}, {}, ""};
  const StoreDirection direction{1, "E", "en-ru", {}};
  const std::string label = "caf\xE9\tx\\y.txt";
  JsonValue value;
  std::string error;
  ASSERT_TRUE(cli_json::ParseJson(ResultJsonLine({label, result, &direction}, false), &value, &error))
      << error;
  std::string bytes;
  for (const JsonValue& byte : value.Find("file_bytes")->items)
    bytes += static_cast<char>(*byte.Integer());
  EXPECT_EQ(bytes, label);
  EXPECT_EQ(ResultTsvLine({label, result, &direction}),
            "caf\xE9\\tx\\\\y.txt\tchosen\tLAW\ten-ru\tFIN,TAX\t\t\n");
  EXPECT_EQ(ResultText({label, result, &direction}, false, true),
            label + ": template LAW (direction en-ru)\n  tied: FIN, TAX\n");
}

TEST(AnalysisReportTest, StatusesWithoutATemplate) {
  struct Case {
    AnalysisStatus status;
    const char* name;
    const char* message;
  };
  constexpr Case kCases[] = {
      {AnalysisStatus::kNone, "none", ""},
      {AnalysisStatus::kInputError, "input-error", "cannot read x: no such file"},
      {AnalysisStatus::kFailed, "failed", "the analysis failed: 0x80004005 (failure)"},
      {AnalysisStatus::kNoDirection, "no-direction", "no direction fits: no letters"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BatchResult result;
    result.outcome.status = c.status;
    result.outcome.message = c.message;
    JsonValue value;
    std::string error;
    const std::string label = "x";
    ASSERT_TRUE(cli_json::ParseJson(ResultJsonLine({label, result, nullptr}, false), &value, &error))
        << error;
    EXPECT_EQ(value.Find("direction")->kind, JsonValue::Kind::kNull);
    EXPECT_EQ(value.Find("status")->text, c.name);
    EXPECT_EQ(value.Find("template")->kind, JsonValue::Kind::kNull);
    EXPECT_EQ(value.Find("explain"), nullptr);
    if (*c.message) {
      EXPECT_EQ(value.Find("message")->text, c.message);
    }
  }
}

TEST(AnalysisReportTest, SummaryCountsTemplatesAndStatuses) {
  TemplateTally tally;
  EXPECT_EQ(tally.Summary(), "summary: 0 files\n");
  const AnalysisOutcome outcomes[] = {
      {AnalysisStatus::kChosen, "MED", {}, {}, ""}, {AnalysisStatus::kChosen, "LAW", {}, {}, ""},
      {AnalysisStatus::kChosen, "MED", {}, {}, ""}, {AnalysisStatus::kDefault, "GEN", {}, {}, ""},
      {AnalysisStatus::kNone, "", {}, {}, ""},      {AnalysisStatus::kFailed, "", {}, {}, "x"},
  };
  for (const AnalysisOutcome& outcome : outcomes) tally.Add(outcome);
  EXPECT_EQ(tally.Summary(),
            "summary: 6 files: (default) GEN 1, (error) 1, (none) 1, LAW 1, MED 2\n");
}

}  // namespace
