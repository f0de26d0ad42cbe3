// The JSON line and the summary of vorlex-tmpl analyze.
#include "tools/vorlex_tmpl/report/analysis_report.h"

#include <gtest/gtest.h>

#include "json/json_value.h"

namespace {

using vxjson::JsonValue;

TEST(AnalysisReportTest, JsonLineReadsBack) {
  BatchResult result;
  // The quotes in the template name and the Cyrillic advice must survive the trip through quoting
  // and parsing unchanged.
  result.outcome = {AnalysisStatus::kChosen, "LAW \"x\"", {"FIN"}, {"Юридический"}, ""};
  result.explanation = {{"LAW", 12, {"court", "judge"}}};
  const StoreDirection direction{2, "Русский-Английский", "ru-en", {}};
  const std::string label = "dir/a b.txt";
  const std::string line = ResultJsonLine({label, result, &direction}, /*explain=*/true);
  ASSERT_EQ(line.back(), '\n');
  // The first line end is also the last character: an object broken over two lines would not be
  // valid JSON Lines.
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
  EXPECT_EQ(*value.Find("dir_id")->Integer(), 2);
  EXPECT_EQ(value.Find("direction")->text, "ru-en");
  // The label is plain ASCII, so the byte list must be left out altogether, not written as null or
  // empty.
  EXPECT_EQ(value.Find("file_bytes"), nullptr);
}

// Names that are not UTF-8 keep their bytes: as they are in text and TSV,
// as numbers beside the readable "file" in JSON.
TEST(AnalysisReportTest, FileNamesKeepTheirBytes) {
  BatchResult result;
  result.outcome = {AnalysisStatus::kChosen, "LAW", {"FIN", "TAX"}, {}, ""};
  const StoreDirection direction{1, "E", "en-ru", {}};
  // E9 opens a three-byte UTF-8 sequence, but a tab follows, so the name is not UTF-8. The tab and
  // the backslash exercise the TSV escapes.
  const std::string label = "caf\xE9\tx\\y.txt";
  JsonValue value;
  std::string error;
  ASSERT_TRUE(vxjson::ParseJson(ResultJsonLine({label, result, &direction}, false), &value, &error))
      << error;
  std::string bytes;
  // Each number lies within 0 to 255, and the cast turns it back into the byte: 233 becomes E9
  // again.
  for (const JsonValue& byte : value.Find("file_bytes")->items)
    bytes += static_cast<char>(*byte.Integer());
  EXPECT_EQ(bytes, label);
  // The tab and the backslash inside the name are escaped while E9 passes through. The two tabs at
  // the end belong to the empty advice and message columns.
  EXPECT_EQ(ResultTsvLine({label, result, &direction}),
            "caf\xE9\\tx\\\\y.txt\tchosen\tLAW\ten-ru\tFIN,TAX\t\t\n");
  // No confidence line is expected between the template and the tied names, as nothing was
  // measured.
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
    ASSERT_TRUE(vxjson::ParseJson(ResultJsonLine({label, result, nullptr}, false), &value, &error))
        << error;
    EXPECT_EQ(value.Find("direction")->kind, JsonValue::Kind::kNull);
    EXPECT_EQ(value.Find("status")->text, c.name);
    EXPECT_EQ(value.Find("template")->kind, JsonValue::Kind::kNull);
    EXPECT_EQ(value.Find("explain"), nullptr);
    // An empty message is written as null and has no text to compare, which is the case for the
    // "none" row.
    if (*c.message) {
      EXPECT_EQ(value.Find("message")->text, c.message);
    }
  }
}

TEST(AnalysisReportTest, SummaryCountsTemplatesAndStatuses) {
  TemplateTally tally;
  // With nothing added, neither the list of names nor its colon appears, and 0 takes the plural.
  EXPECT_EQ(tally.Summary(), "summary: 0 files\n");
  const AnalysisOutcome outcomes[] = {
      {AnalysisStatus::kChosen, "MED", {}, {}, ""}, {AnalysisStatus::kChosen, "LAW", {}, {}, ""},
      {AnalysisStatus::kChosen, "MED", {}, {}, ""}, {AnalysisStatus::kDefault, "GEN", {}, {}, ""},
      {AnalysisStatus::kNone, "", {}, {}, ""},      {AnalysisStatus::kFailed, "", {}, {}, "x"},
  };
  for (const AnalysisOutcome& outcome : outcomes) tally.Add(outcome);
  // The files are added in another order than they are printed: the names come out sorted,
  // brackets first. The failed file appears as (error).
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
  // format, encoding and characters keep their defaults, as for a file that never got as far as
  // being read.
  unread.outcome = {AnalysisStatus::kInputError, "", {}, {}, "cannot read x.pdf: damaged PDF"};
  JsonValue value;
  std::string error;
  const std::string docx = "a.docx", pdf = "x.pdf";
  ASSERT_TRUE(vxjson::ParseJson(ResultJsonLine({docx, read, nullptr}, false), &value, &error))
      << error;
  EXPECT_EQ(value.Find("format")->text, "docx");
  EXPECT_EQ(value.Find("encoding")->text, "UTF-8");
  EXPECT_EQ(value.Find("characters")->Integer(), 1865);
  EXPECT_EQ(value.Find("warnings")->items.at(0).text, read.warnings[0]);
  ASSERT_TRUE(vxjson::ParseJson(ResultJsonLine({pdf, unread, nullptr}, false), &value, &error))
      << error;
  EXPECT_EQ(value.Find("format")->kind, JsonValue::Kind::kNull);
  EXPECT_EQ(value.Find("encoding")->kind, JsonValue::Kind::kNull);
  // Unlike format and encoding, which become null, warnings is left out when there are none.
  EXPECT_EQ(value.Find("warnings"), nullptr);

  // No keyword set is given, yet the "read as" line must still appear. The two leading spaces come
  // from name_file being true.
  const std::string text = ResultText({docx, read, nullptr}, /*explain=*/true, /*name_file=*/true);
  EXPECT_NE(text.find("  read as docx (UTF-8), 1865 characters\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  warning: the text was cut"), std::string::npos) << text;

  TemplateTally tally;
  // The readable file is added twice and the unreadable one once, hence LAW 2 and one error. The
  // empty format is not counted, so the formats add up to 2 of the 3 files.
  for (const BatchResult* result : {&read, &unread, &read}) {
    tally.Add(result->outcome);
    tally.CountFormat(result->format);
  }
  EXPECT_EQ(tally.Summary(), "summary: 3 files: (error) 1, LAW 2; formats: docx 2\n");
}

TEST(AnalysisReportTest, TextShowsControlCharactersInNamesEscaped) {
  BatchResult result;
  // Each field carries its own control character: ESC in the template, advice and label, BEL in
  // the tied name. A field printed without escaping would therefore show up in the searches below.
  result.outcome = {AnalysisStatus::kChosen, "\x1b[2JLAW", {"FIN\x07"}, {"\x1b]0;x"}, ""};
  result.explanation = {{"TAX\x9b", 12, {"court"}}};
  const std::string label = "a\x1b.txt";
  const std::string text = ResultText({label, result, nullptr}, /*explain=*/true, /*name_file=*/true);
  // Searches the whole block, so it covers the label and the advice as well, which have no check
  // of their own.
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
  EXPECT_NE(text.find("template \\x1B[2JLAW\n"), std::string::npos) << text;
  EXPECT_NE(text.find("tied: FIN\\x07\n"), std::string::npos) << text;
  // A lone byte 9B is not UTF-8 and can act as a terminal control, so in a set's name it is shown
  // as \x9B.
  EXPECT_NE(text.find("12\tTAX\\x9B\tcourt"), std::string::npos) << text;
  TemplateTally tally;
  tally.Add(result.outcome);
  // The tally stores the raw name as its key and escapes it only when printing. One file takes the
  // singular "file".
  EXPECT_EQ(tally.Summary(), "summary: 1 file: \\x1B[2JLAW 1\n");

  // A file name that is not UTF-8 is printed with its own bytes.
  const std::string latin1 = "caf\xe9.txt";
  // File names follow another rule than set names: E9 stays as it is here, while 9B in a set's
  // name was escaped above.
  EXPECT_EQ(ResultText({latin1, result, nullptr}, false, true).rfind(latin1 + ": ", 0), 0u);
}

}  // namespace
