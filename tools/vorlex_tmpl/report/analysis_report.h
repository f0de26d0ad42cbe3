// How vorlex-tmpl analyze prints a result: a readable block per file, or one
// JSON object per line:
//   {"file":"a.txt","status":"chosen","template":"LAW","tied":["TAX"],
//    "advice":["Finance"],"message":null,"format":"docx","encoding":"UTF-8",
//    "characters":1234,
//    "explain":[{"name_tag":"LAW","weight":12,"words":["court"]}]}
// ("explain" only with --explain; "message" a string for input-error and
// failed; "warnings" only when the text was cut). And the closing summary:
// how many files got each template, and how many were read in each format.
#pragma once

#include <map>
#include <string>

#include "tools/vorlex_tmpl/batch/batch_analysis.h"

std::string ResultJsonLine(const std::string& label, const BatchResult& result, bool explain);
std::string ResultText(const std::string& label, const BatchResult& result, bool explain,
                       bool name_file);

// Counts of the templates chosen (and of the statuses without one).
class TemplateTally {
 public:
  void Add(const AnalysisOutcome& outcome);
  void CountFormat(const std::string& format);  // "" (not read) is not counted
  // "summary: 3 files: LAW 2, (none) 1; formats: docx 1, text 1\n"
  std::string Summary() const;

 private:
  std::size_t files_ = 0;
  std::map<std::string, std::size_t> counts_;
  std::map<std::string, std::size_t> formats_;
};
