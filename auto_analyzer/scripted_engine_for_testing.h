// An engine whose ranking the test sets, so that the choice, the scores and
// the advice can be checked against exact weights. It records the keyword
// files it is asked to load.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "com_frame/com_object.h"
#include "idl/text_analyzer_engine.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/dispatch_impl.h"

// Stands in for the engine with a ranking that the test fills in: the Norm readers serve it by
// position from 0, and the text given to Analyze has no influence on it. Methods that answer
// E_NOTIMPL leave their out-values untouched.
class ScriptedEngine : public ComObjectRoot,
                       public DispatchImpl<IVorlex5TextAnalyzerEngine,
                                           kTextAnalyzerEngineInterface> {
 public:
  // One LoadFromFile call as received. Of the reload argument only the variant type is kept,
  // enough to tell an omitted argument (VT_ERROR) from a given one.
  struct Load {
    std::string path;
    std::string name_tag;
    VARTYPE reload_type;
  };

  static std::span<const ComInterfaceEntry> Interfaces() {
    static constexpr ComInterfaceEntry kEntries[] = {
        ComInterface<ScriptedEngine, IVorlex5TextAnalyzerEngine>(IID_IVorlex5TextAnalyzerEngine),
        ComInterface<ScriptedEngine, IDispatch, IVorlex5TextAnalyzerEngine>(IID_IDispatch),
    };
    return kEntries;
  }

  // The call is recorded even when load_status makes it fail, so a test can see which file the
  // loading stopped at. The name tag is read as a BSTR without a type check, so callers must pass
  // VT_BSTR.
  HRESULT LoadFromFile(BSTR Source, VARIANT varNameTag, VARIANT varReload, LONG* pVal) override {
    loads.push_back({AnsiFromBstr(Source), AnsiFromBstr(varNameTag.bstrVal), varReload.vt});
    *pVal = -1;
    return load_status;
  }
  HRESULT LoadFromString(BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT Analyze(BSTR) override { return S_OK; }
  HRESULT GetWeight(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetNameTag(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetCount(LONG*) override { return E_NOTIMPL; }
  HRESULT Reset() override { return S_OK; }
  HRESULT get_BestNameTag(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_BestIndex(LONG*) override { return E_NOTIMPL; }
  // Keeps the direction of each call in order, repeats included.
  HRESULT Initialize(LONG DirID) override {
    dir_ids.push_back(DirID);
    return S_OK;
  }
  HRESULT GetNameTagNorm(LONG Index, BSTR* pVal) override {
    if (Index < 0 || Index >= static_cast<LONG>(ranking.size())) return E_INVALIDARG;
    *pVal = BstrFromAnsi(ranking[Index].first);
    return S_OK;
  }
  HRESULT GetWeightNorm(LONG Index, LONG* pVal) override {
    if (Index < 0 || Index >= static_cast<LONG>(ranking.size())) return E_INVALIDARG;
    *pVal = ranking[Index].second;
    return S_OK;
  }
  HRESULT GetIndexNorm(LONG, LONG*) override { return E_NOTIMPL; }
  // The counter goes up before the comparison, so the first call is number 1. In AnalyzeText call
  // 1 is its own and call 2 is the first level of ChooseTemplate.
  HRESULT GetCountNorm(LONG* pVal) override {
    if (++count_norm_calls == failing_count_norm_call) return E_FAIL;
    *pVal = static_cast<LONG>(ranking.size());
    return S_OK;
  }
  HRESULT GetAffectedWords(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT SetGroupWeight(SHORT, LONG) override { return E_NOTIMPL; }
  HRESULT GetGroupWeight(SHORT, LONG*) override { return E_NOTIMPL; }

  std::vector<std::pair<std::string, LONG>> ranking;  // strongest first
  std::vector<Load> loads;
  std::vector<LONG> dir_ids;
  HRESULT load_status = S_OK;
  int count_norm_calls = 0;
  int failing_count_norm_call = 0;  // 1-based; 0: none fails
};
