/*
 * Turns a status into its fixed word. The switch has no default label, so compilers can warn about
 * an unhandled enumerator; a value outside the enumeration gives "failed".
 */
#include "tools/vorlex_tmpl/batch/analysis_outcome.h"

const char* AnalysisStatusName(AnalysisStatus status) {
  switch (status) {
    case AnalysisStatus::kChosen:
      return "chosen";
    case AnalysisStatus::kDefault:
      return "default";
    case AnalysisStatus::kNone:
      return "none";
    case AnalysisStatus::kInputError:
      return "input-error";
    case AnalysisStatus::kFailed:
      return "failed";
    case AnalysisStatus::kNoDirection:
      return "no-direction";
    case AnalysisStatus::kUncertain:
      return "uncertain";
  }
  return "failed";
}
