// How vorlex-tmpl analyze prints a result, in one of three forms:
// - text: a readable block per file;
// - tsv: one line per file, the columns of TsvHeader(), tabs, line ends and
//   backslashes in a field written as \t, \n, \r and \\, other bytes as
//   they are;
// - JSON Lines: one object per line,
//   {"file":"a.txt","status":"chosen","template":"LAW","tied":["TAX"],
//    "advice":["Finance"],"message":null,"dir_id":1,"direction":"en-ru",
//    "format":"docx","encoding":"UTF-8","characters":1234,
//    "confidence":{"weight":120,"runner_up":14,"words":260,"density":461.5},
//    "explain":[{"name_tag":"LAW","weight":12,"words":["court"]}]}
//   ("explain" only with --explain; "message" a string for input-error,
//   failed and no-direction; "dir_id" and "direction" null when no
//   direction fits; "format" and "encoding" null for a file that could not
//   be read; "warnings" only when the text was cut or something assumed;
//   "confidence" null when nothing was measured; "file_bytes", the name's
//   bytes as numbers, only when the name is not UTF-8, for "file" then has
//   U+FFFD in place of the bytes).
// And the closing summary: how many files got each template (uncertain ones
// apart), and how many were read in each format.
#pragma once

#include <map>
#include <string>

#include "template_store/store_content.h"
#include "tools/vorlex_tmpl/batch/batch_analysis.h"

enum class ReportFormat { kText, kTsv, kJsonLines };

// One text's result with the direction it was analysed for (null: none fits).
struct ReportedResult {
  const std::string& label;
  const BatchResult& result;
  const StoreDirection* direction;
};

std::string ResultJsonLine(const ReportedResult& reported, bool explain);
std::string ResultTsvLine(const ReportedResult& reported);
std::string TsvHeader();
// "confidence: weight 120, runner-up 14, density 461.5 per 1000 words (260 words)"
std::string ConfidenceText(const AnalysisConfidence& confidence);
std::string ResultText(const ReportedResult& reported, bool explain, bool name_file);

// Counts of the templates chosen (and of the statuses without one).
class TemplateTally {
 public:
  void Add(const AnalysisOutcome& outcome);
  void CountFormat(const std::string& format);  // "" (not read) is not counted
  // "summary: 3 files: LAW 2, (none) 1, (uncertain) MED 1; formats: docx 1, text 3\n"
  std::string Summary() const;

 private:
  std::size_t files_ = 0;
  std::map<std::string, std::size_t> counts_;
  std::map<std::string, std::size_t> formats_;
};
