/*
 * Creates a template analyzer through the provider, prepares it for one client and direction, and
 * turns its answers into an AnalysisOutcome. Open must succeed before either Analyze method is
 * called, because both use analyzer_ without checking it. They differ only in how the input
 * reaches the analyzer; the HRESULT then goes to Collect, which queries that same analyzer for the
 * details of the analysis just made. Failures to create something end up as text built from
 * HresultText and CreationAdvice.
 */
#include "tools/vorlex_tmpl/batch/analyzer_session.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/scoped_variant.h"
#include "platform/fs/installation.h"
#include "tools/vorlex_tmpl/data/component_manifest.h"
#include "tools/vorlex_tmpl/data/moved_libraries.h"

namespace {

// Walks stop here even if an analyzer keeps answering: a loop in its
// answers must not hang the program.
constexpr int kMaxWalk = 1024;

std::string Utf8(const ScopedBstr& text) { return Utf8FromBstr(text.get()); }

// Only two codes get specific advice; any other code, even a success code that came with a null
// pointer, falls through to the general hint.
const char* CreationAdvice(HRESULT hr) {
  if (hr == REGDB_E_CLASSNOTREG)
    return "it is not registered in this installation; run `vorlex-tmpl install`";
  if (hr == CO_E_DLLNOTFOUND) {
    return RunsFromBuildTree()
               ? "its library is missing or does not load; rebuild, then run `vorlex-tmpl install`"
               : "its library is missing or does not load; run `vorlex-tmpl install` (see "
                 "`vorlex-tmpl components`)";
  }
  return "see `vorlex-tmpl components`";
}

}  // namespace

const char* AnalyzerKindName(AnalyzerKind kind) {
  return kind == AnalyzerKind::kSemi ? "semi" : "auto";
}

tagTEMPLANALYZERTYPE AnalyzerKindType(AnalyzerKind kind) {
  return kind == AnalyzerKind::kSemi ? TEMPLANALYZERTYPE_SEMIANAL : TEMPLANALYZERTYPE_AUTOANAL;
}

std::string HresultText(HRESULT hr) {
  struct Name {
    HRESULT hr;
    const char* text;
  };
  static constexpr Name kNames[] = {
      {E_FAIL, "failure"},
      {kAnalyzerNotInitializedError, "not initialised"},
      {E_INVALIDARG, "invalid argument"},
      {E_OUTOFMEMORY, "out of memory"},
      {E_NOTIMPL, "not implemented"},
      {REGDB_E_CLASSNOTREG, "class not registered"},
      {CO_E_DLLNOTFOUND, "library not found"},
  };
  // The text needs 11 bytes: "0x", eight digits and the terminator. E_FAIL becomes "0x80004005
  // (failure)"; a code missing from the table is returned as the bare number.
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  for (const Name& name : kNames) {
    if (name.hr == hr) return std::string(code) + " (" + name.text + ")";
  }
  return code;
}

bool CreateProvider(ComPtr<IVorlex5TemplateAnalyzerProvider>* provider, std::string* error) {
  const auto create = [provider] {
    return CoCreateInstance(CLSID_Vorlex5TemplateAnalyzerProvider, nullptr, CLSCTX_ALL,
                            IID_IVorlex5TemplateAnalyzerProvider, provider->put_void());
  };
  HRESULT hr = create();
  // A success code alone is not enough: the pointer must be set too, since callers use it at once.
  if (SUCCEEDED(hr) && *provider) return true;
  if (hr == CO_E_DLLNOTFOUND) {
    // The prefix may have moved since the installation registered its
    // libraries: register them again from here, once per process (workers
    // of a batch get here together), and try again.
    static std::once_flag once;
    // Both statics are written only inside call_once, which also makes the finished values visible
    // to every thread that passes it, so they can be read below without a lock.
    static bool reregistered = false;
    static std::string reregister_error;
    std::call_once(once, [] {
      int count = 0;
      reregistered = RegisterMovedLibraries(&count, &reregister_error) && count > 0;
    });
    // The error text outlives the call, so later callers that find the library missing get the
    // same message without another registration attempt.
    if (!reregister_error.empty()) {
      *error = "cannot create the analyzer provider in " + InstallationFolder() + ": " +
               reregister_error;
      return false;
    }
    // Each caller that failed retries for itself, also those that arrive after the one
    // registration. If nothing was registered again, hr keeps CO_E_DLLNOTFOUND for the message
    // below.
    if (reregistered) hr = create();
    if (SUCCEEDED(hr) && *provider) return true;
  }
  *error = "cannot create the analyzer provider in " + InstallationFolder() + ": " +
           HresultText(hr) + "; " + CreationAdvice(hr);
  return false;
}

bool AnalyzerSession::Open(AnalyzerKind kind, const std::string& client, std::int32_t dir_id,
                           const std::string& default_template, std::string* error) {
  ComPtr<IVorlex5TemplateAnalyzerProvider> provider;
  if (!CreateProvider(&provider, error)) return false;
  HRESULT hr = provider->GetAnalyzer(AnalyzerKindType(kind), analyzer_.put());
  if (FAILED(hr) || !analyzer_) {
    *error = std::string("the provider cannot create the ") + AnalyzerKindName(kind) +
             " analyzer: " + HresultText(hr) + "; " + CreationAdvice(hr);
    // Every failure path from here on empties analyzer_, so a failed Open leaves no half-prepared
    // analyzer behind.
    analyzer_.reset();
    return false;
  }
  ScopedBstr client_name(BstrFromUtf8(client));
  ScopedVariant direction;
  direction.SetI4(dir_id);
  hr = analyzer_->Initialize(client_name.get(), *direction.get());
  if (FAILED(hr)) {
    *error = std::string("the ") + AnalyzerKindName(kind) +
             " analyzer cannot be initialised for direction " + std::to_string(dir_id) + ": " +
             HresultText(hr);
    analyzer_.reset();
    return false;
  }
  // Initialize takes the direction only when the client name changes, and
  // an analyzer starts with the empty name: for an empty --client it would
  // keep DirID 0 and fail every analysis. put_DirID with the value it holds
  // already changes nothing.
  hr = analyzer_->put_DirID(dir_id);
  if (FAILED(hr)) {
    *error = std::string("the ") + AnalyzerKindName(kind) + " analyzer refuses direction " +
             std::to_string(dir_id) + ": " + HresultText(hr);
    analyzer_.reset();
    return false;
  }
  if (!default_template.empty()) {
    ScopedBstr name(BstrFromUtf8(default_template));
    analyzer_->put_DefaultTemplate(name.get());
  }
  return true;
}

AnalysisOutcome AnalyzerSession::AnalyzeText(const std::string& ansi_text) {
  ScopedBstr text(BstrFromAnsi(ansi_text));
  return Collect(analyzer_->Analyze(text.get(), nullptr));
}

AnalysisOutcome AnalyzerSession::AnalyzeFile(const std::string& path) {
  ScopedBstr source(BstrFromUtf8(path));
  return Collect(analyzer_->AnalyzeFile(source.get(), nullptr));
}

AnalysisOutcome AnalyzerSession::Collect(HRESULT analysis) {
  AnalysisOutcome outcome;
  // Return before any getter is called, so a failed analysis carries only its status and message.
  if (FAILED(analysis)) {
    outcome.status = AnalysisStatus::kFailed;
    outcome.message = "the analysis failed: " + HresultText(analysis);
    return outcome;
  }
  ScopedBstr chosen;
  if (SUCCEEDED(analyzer_->get_Template(chosen.out()))) outcome.template_name = Utf8(chosen);
  // Only exactly S_OK with a name counts as chosen. Another success code, such as S_FALSE, with a
  // name gives kDefault; without a name the status is kNone whatever the code.
  if (analysis == S_OK && !outcome.template_name.empty()) {
    outcome.status = AnalysisStatus::kChosen;
  } else {
    outcome.status =
        outcome.template_name.empty() ? AnalysisStatus::kNone : AnalysisStatus::kDefault;
  }
  if (outcome.status == AnalysisStatus::kChosen) {
    // Seeding the set with the chosen template ends the walk when it comes back round: A, B, C, A
    // leaves B and C in tied.
    std::set<std::string> seen{outcome.template_name};
    ScopedBstr current(BstrFromUtf8(outcome.template_name));
    for (int i = 0; i < kMaxWalk; ++i) {
      ScopedBstr next;
      if (analyzer_->get_NextTemplate(current.get(), next.out()) != S_OK) break;
      std::string name = Utf8(next);
      if (!seen.insert(name).second) break;
      outcome.tied.push_back(std::move(name));
      current = std::move(next);
    }
  }
  // BestAdvice sets this value and each NextAdvice call takes it in and overwrites it, so it must
  // travel with the current advice through the walk.
  LONG is_dictionary = 1;
  ScopedBstr advice;
  if (analyzer_->get_BestAdvice(&is_dictionary, advice.out()) == S_OK) {
    std::set<std::string> seen;
    // The name in hand is stored before the next is requested, so the first advice is kept even
    // when no other follows. A repeated name ends the walk.
    for (int i = 0; i < kMaxWalk; ++i) {
      std::string name = Utf8(advice);
      if (!seen.insert(name).second) break;
      outcome.advice.push_back(std::move(name));
      ScopedBstr next;
      if (analyzer_->get_NextAdvice(is_dictionary, advice.get(), &is_dictionary, next.out()) !=
          S_OK) {
        break;
      }
      // Replaced only after the call, which still reads the old text as its starting point.
      advice = std::move(next);
    }
  }
  return outcome;
}
