#include "tools/vorlex_tmpl/batch/analyzer_options.h"

bool ParseAnalyzerKind(const std::optional<std::string>& text, AnalyzerKind* kind,
                       std::string* error) {
  if (!text || *text == "auto") {
    *kind = AnalyzerKind::kAuto;
  } else if (*text == "semi") {
    *kind = AnalyzerKind::kSemi;
  } else {
    *error = "--kind is auto or semi, not \"" + *text + "\"";
    return false;
  }
  return true;
}
