// The JSON line and the summary of vorlex-tmpl analyze.
#include "tools/vorlex_tmpl/report/analysis_report.h"

#include <gtest/gtest.h>

#include "json/json_value.h"

namespace {

using vxjson::JsonValue;

TEST(AnalysisReportTest, JsonLineReadsBack) {
  BatchResult result;
  result.outcome = {AnalysisStatus::kChosen, "LAW \"x\"", {"FIN"}, {"Юридический"}, ""};
  result.explanation = {{"LAW", 12, {"court", "judge"}}};
  const std::string line = ResultJsonLine("dir/a b.txt", result, /*explain=*/true);
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  JsonValue value;
  std::string error;
  ASSERT_TRUE(vxjson::ParseJson(line, &value, &error)) << error;
  EXPECT_EQ(value.Find("file")->text, "dir/a b.txt");
  EXPECT_EQ(value.Find("status")->text, "chosen");
  EXPECT_EQ(value.Find("template")->text, "LAW \"x\"");
  EXPECT_EQ(value.Find("tied")->items.at(0).text, "FIN");
  EXPECT_EQ(value.Find("advice")->items.at(0).text, "Юридический");
  EXPECT_EQ(value.Find("message")->kind, JsonValue::Kind::kNull);
  EXPECT_EQ(value.Find("explain")->items.at(0).Find("words")->items.size(), 2u);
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
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BatchResult result;
    result.outcome.status = c.status;
    result.outcome.message = c.message;
    JsonValue value;
    std::string error;
    ASSERT_TRUE(vxjson::ParseJson(ResultJsonLine("x", result, false), &value, &error)) << error;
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

// What a file was read as: in the JSON line (null before it was read), in
// --explain's text, and counted by format in the summary.
TEST(AnalysisReportTest, TheFormatReadIsReported) {
  BatchResult read;
  read.outcome = {AnalysisStatus::kChosen, "LAW", {}, {}, ""};
  read.format = "docx";
  read.encoding = "UTF-8";
  read.characters = 1865;
  read.warnings = {"the text was cut at the extraction limit"};
  BatchResult unread;
  unread.outcome = {AnalysisStatus::kInputError, "", {}, {}, "cannot read x.pdf: damaged PDF"};
  JsonValue value;
  std::string error;
  ASSERT_TRUE(vxjson::ParseJson(ResultJsonLine("a.docx", read, false), &value, &error)) << error;
  EXPECT_EQ(value.Find("format")->text, "docx");
  EXPECT_EQ(value.Find("encoding")->text, "UTF-8");
  EXPECT_EQ(value.Find("characters")->Integer(), 1865);
  EXPECT_EQ(value.Find("warnings")->items.at(0).text, read.warnings[0]);
  ASSERT_TRUE(vxjson::ParseJson(ResultJsonLine("x.pdf", unread, false), &value, &error)) << error;
  EXPECT_EQ(value.Find("format")->kind, JsonValue::Kind::kNull);
  EXPECT_EQ(value.Find("encoding")->kind, JsonValue::Kind::kNull);
  EXPECT_EQ(value.Find("warnings"), nullptr);

  const std::string text = ResultText("a.docx", read, /*explain=*/true, /*name_file=*/true);
  EXPECT_NE(text.find("  read as docx (UTF-8), 1865 characters\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  warning: the text was cut"), std::string::npos) << text;

  TemplateTally tally;
  for (const BatchResult* result : {&read, &unread, &read}) {
    tally.Add(result->outcome);
    tally.CountFormat(result->format);
  }
  EXPECT_EQ(tally.Summary(), "summary: 3 files: (error) 1, LAW 2; formats: docx 2\n");
}

TEST(AnalysisReportTest, TextShowsControlCharactersInNamesEscaped) {
  BatchResult result;
  result.outcome = {AnalysisStatus::kChosen, "\x1b[2JLAW", {"FIN\x07"}, {"\x1b]0;x"}, ""};
  result.explanation = {{"TAX\x9b", 12, {"court"}}};
  const std::string text = ResultText("a\x1b.txt", result, /*explain=*/true, /*name_file=*/true);
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
  EXPECT_NE(text.find("template \\x1B[2JLAW\n"), std::string::npos) << text;
  EXPECT_NE(text.find("tied: FIN\\x07\n"), std::string::npos) << text;
  EXPECT_NE(text.find("12\tTAX\\x9B\tcourt"), std::string::npos) << text;
  TemplateTally tally;
  tally.Add(result.outcome);
  EXPECT_EQ(tally.Summary(), "summary: 1 file: \\x1B[2JLAW 1\n");
}

}  // namespace
