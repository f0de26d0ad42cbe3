// Prints the results of a batch on standard output in input order, each as
// soon as it and all before it are there (results may come from several
// directions' runs, one after another), with the messages of unreadable
// texts on standard error, and keeps the tally for the summary.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "tools/vorlex_tmpl/batch/batch_analysis.h"
#include "tools/vorlex_tmpl/report/analysis_report.h"

class ResultPrinter {
 public:
  // `inputs` and `directions` (one per input, null: none fits) outlive the
  // printer.
  ResultPrinter(ReportFormat format, bool explain, const std::vector<BatchInput>& inputs,
                const std::vector<const StoreDirection*>& directions);

  // The result of input `i`; prints it and every later one already there.
  void Deliver(std::size_t i, BatchResult result);

  bool some_unreadable() const { return some_unreadable_; }
  bool some_without_template() const { return some_without_template_; }
  const TemplateTally& tally() const { return tally_; }

 private:
  void Print(std::size_t i, const BatchResult& result);

  ReportFormat format_;
  bool explain_;
  const std::vector<BatchInput>& inputs_;
  const std::vector<const StoreDirection*>& directions_;
  std::map<std::size_t, BatchResult> waiting_;  // delivered ahead of their turn
  std::size_t next_ = 0;
  TemplateTally tally_;
  bool some_unreadable_ = false;
  bool some_without_template_ = false;
};
