// Many texts through many analyzers: one AnalyzerSession per worker thread,
// each worker taking the next input in turn; results are handed back on the
// calling thread in input order, as soon as each one and all before it are
// done.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "document_text/document_text.h"
#include "tools/vorlex_tmpl/batch/analyzer_session.h"
#include "tools/vorlex_tmpl/report/analysis_confidence.h"
#include "tools/vorlex_tmpl/report/keyword_explanation.h"

struct BatchInput {
  std::string label;  // as the user named it ("-" for standard input)
  std::string path;   // host path; empty for standard input
  std::string text;   // standard input's bytes (path empty)
};

struct BatchResult {
  AnalysisOutcome outcome;
  std::vector<ExplainedSet> explanation;
  // What the text was read as, once it was read: the format's name ("docx";
  // "" when the file could not be read), the encoding assumed ("" for a
  // format without one), the characters extracted, and what was left out.
  std::string format;
  std::string encoding;
  std::size_t characters = 0;
  std::vector<std::string> warnings;
  std::size_t words = 0;  // of the text analysed, counted when explained
  AnalysisConfidence confidence;  // filled in by the caller, in BatchOptions::finish (analysis_confidence.h)
};

struct BatchOptions {
  bool raw_ansi = false;                        // texts are bytes in the ANSI code page, not UTF-8
  const KeywordExplainer* explainer = nullptr;  // explain each text when set
  bool progress = false;                        // draw a progress bar on standard error
  DocumentTextOptions document;                 // how files are read (without raw_ansi)
  // When set, runs on the worker's thread on each result before it is
  // handed over: what can be worked out there keeps the delivering thread
  // free.
  std::function<void(BatchResult&)> finish;
};

// Opens a session for one more worker (on that worker's thread); false
// with *error when it cannot.
using OpenSession = std::function<bool(AnalyzerSession* session, std::string* error)>;

// Runs every input on `workers` threads (at least 1): the first works with
// `first` (opened by the caller) at once; each other opens its own with
// `open` on its thread, one worker after the other and only while inputs
// are left (`open` is never called twice at the same time), and its
// analyzer loads its keyword sets side by side with the others' work. A
// worker whose session does not open (or whose thread does not start)
// leaves its share to the others.
// `deliver` runs on the calling thread, once per input, in input order; the
// result is its own to change or move from.
void RunBatch(AnalyzerSession first, std::size_t workers, const OpenSession& open,
              const std::vector<BatchInput>& inputs, const BatchOptions& options,
              const std::function<void(std::size_t, BatchResult&)>& deliver);
// The same with sessions opened ahead (at least one): worker w works with
// opened[w] at once; the workers beyond them open their own as above.
void RunBatch(std::vector<AnalyzerSession> opened, std::size_t workers, const OpenSession& open,
              const std::vector<BatchInput>& inputs, const BatchOptions& options,
              const std::function<void(std::size_t, BatchResult&)>& deliver);
