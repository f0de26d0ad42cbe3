/*
 * Puts results that arrive in any order back into input order. Deliver prints the result whose
 * turn it is and parks the others in waiting_; Print formats one result, reports unreadable input
 * on standard error and updates the flags and the tally. Each index has to be delivered once,
 * since a gap holds back everything after it.
 */
#include "tools/vorlex_tmpl/report/result_printer.h"

#include <cstdio>

#include "tools/vorlex_tmpl/cli/messages.h"

ResultPrinter::ResultPrinter(ReportFormat format, bool explain,
                             const std::vector<BatchInput>& inputs,
                             const std::vector<const StoreDirection*>& directions)
    : format_(format),
      explain_(explain),
      inputs_(inputs),
      directions_(directions) {
  if (format_ == ReportFormat::kTsv) std::fputs(TsvHeader().c_str(), stdout);
}

void ResultPrinter::Deliver(std::size_t i, BatchResult result) {
  if (i != next_) {
    waiting_.emplace(i, std::move(result));
    return;
  }
  Print(next_++, result);
  // The map is sorted by index, so its first element is the only candidate. If 2 and 1 wait and 0
  // arrives, 0, 1 and 2 are printed.
  for (auto it = waiting_.begin(); it != waiting_.end() && it->first == next_;
       it = waiting_.erase(it)) {
    Print(next_++, it->second);
  }
}

void ResultPrinter::Print(std::size_t i, const BatchResult& result) {
  const ReportedResult reported{inputs_[i].label, result, directions_[i]};
  const AnalysisStatus status = result.outcome.status;
  const bool unreadable =
      status == AnalysisStatus::kInputError || status == AnalysisStatus::kFailed;
  std::string out;
  if (format_ == ReportFormat::kJsonLines) {
    out = ResultJsonLine(reported, explain_);
  } else if (format_ == ReportFormat::kTsv) {
    out = ResultTsvLine(reported);
  } else if (!unreadable) {
    // Unreadable input leaves `out` empty in the text format, while JSON and TSV still get their
    // line for it.
    out = ResultText(reported, explain_, inputs_.size() > 1);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (unreadable) {
    // An input error's message names the file; a failure's is the
    // analyzer's, so the file is named before it.
    PrintError(status == AnalysisStatus::kFailed ? inputs_[i].label + ": " + result.outcome.message
                                                 : result.outcome.message);
    some_unreadable_ = true;
  }
  some_without_template_ |=
      status == AnalysisStatus::kNone || status == AnalysisStatus::kNoDirection;
  tally_.Add(result.outcome);
  tally_.CountFormat(result.format);
}
