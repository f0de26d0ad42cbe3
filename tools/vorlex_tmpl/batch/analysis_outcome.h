// What one analysis of one text gave, as vorlex-tmpl reports it.
#pragma once

#include <string>
#include <vector>

enum class AnalysisStatus {
  kChosen,      // the analyzer chose a template
  kDefault,     // it chose none; the template is the default one
  kNone,        // it chose none and there is no default
  kInputError,  // the text could not be read
  kFailed,      // the analyzer reported a failure
  kNoDirection, // no direction of the store takes the text's language
  kUncertain,   // it chose a template, but on too little evidence (analyze --min-confidence)
};

// "chosen", "default", "none", "input-error", "failed", "no-direction",
// "uncertain".
const char* AnalysisStatusName(AnalysisStatus status);

// Names are UTF-8.
struct AnalysisOutcome {
  AnalysisStatus status = AnalysisStatus::kNone;
  std::string template_name;
  std::vector<std::string> tied;
  std::vector<std::string> advice;
  std::string message;  // what went wrong, for kInputError, kFailed and kNoDirection
};
