// How vorlex-tmpl analyze prints a result: a readable block per file, or one
// JSON object per line:
//   {"file":"a.txt","status":"chosen","template":"LAW","tied":["TAX"],
//    "advice":["Finance"],"message":null,
//    "confidence":{"weight":120,"runner_up":14,"words":260,"density":461.5},
//    "explain":[{"name_tag":"LAW","weight":12,"words":["court"]}]}
// ("explain" only with --explain; "message" a string for input-error and
// failed; "confidence" null when nothing was measured). And the closing
// summary: how many files got each template, uncertain ones apart.
#pragma once

#include <map>
#include <string>

#include "tools/vorlex_tmpl/batch/batch_analysis.h"

std::string ResultJsonLine(const std::string& label, const BatchResult& result, bool explain);
// "confidence: weight 120, runner-up 14, density 461.5 per 1000 words (260 words)"
std::string ConfidenceText(const AnalysisConfidence& confidence);
std::string ResultText(const std::string& label, const BatchResult& result, bool explain,
                       bool name_file);

// Counts of the templates chosen (and of the statuses without one).
class TemplateTally {
 public:
  void Add(const AnalysisOutcome& outcome);
  std::string Summary() const;  // "summary: 3 files: LAW 2, (none) 1, (uncertain) MED 1\n"

 private:
  std::size_t files_ = 0;
  std::map<std::string, std::size_t> counts_;
};
