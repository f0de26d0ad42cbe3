// One template analyzer as a client drives it: created through the
// provider (CLSID_Vorlex5TemplateAnalyzerProvider, GetAnalyzer), initialised
// for a client and a direction, then asked for texts one by one. After each
// analysis the session reads the template, the tied templates (the
// NextTemplate walk from the template) and the advice (BestAdvice, then the
// NextAdvice walk). One session belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "idl/template_analyzer_provider.h"
#include "platform/com/com_ptr.h"
#include "tools/vorlex_tmpl/batch/analysis_outcome.h"

enum class AnalyzerKind { kAuto, kSemi };

// "auto" or "semi".
const char* AnalyzerKindName(AnalyzerKind kind);
tagTEMPLANALYZERTYPE AnalyzerKindType(AnalyzerKind kind);

// "0x80004005" and, for the codes the system uses, a short English name.
std::string HresultText(HRESULT hr);

class AnalyzerSession {
 public:
  // Creates the provider and the analyzer and initialises it; false with
  // *error saying what failed and what to do.
  bool Open(AnalyzerKind kind, const std::string& client, std::int32_t dir_id,
            const std::string& default_template, std::string* error);

  // Analyze with the text (8-bit ANSI).
  AnalysisOutcome AnalyzeText(const std::string& ansi_text);
  // AnalyzeFile with the file's path (host path, UTF-8).
  AnalysisOutcome AnalyzeFile(const std::string& path);

  IVorlex5TemplateAnalyzer* analyzer() const { return analyzer_.get(); }

 private:
  AnalysisOutcome Collect(HRESULT analysis);

  ComPtr<IVorlex5TemplateAnalyzer> analyzer_;
};

// Creates the provider; false with *error (what to do) when it cannot.
bool CreateProvider(ComPtr<IVorlex5TemplateAnalyzerProvider>* provider, std::string* error);
