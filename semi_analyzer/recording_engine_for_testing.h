// An engine that records the word lists it is given and the texts it
// analyses, and names the best set the test chooses, so that the analyzer's
// loading and analysis can be checked call by call.
#pragma once

#include <string>
#include <vector>

#include "com_frame/com_object.h"
#include "idl/text_analyzer_engine.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/dispatch_impl.h"

// The public fields work in both directions: a test sets best and the three statuses, then reads
// the recorded calls. The methods that only return E_NOTIMPL make an analyzer that came to depend
// on them fail visibly.
class RecordingEngine : public ComObjectRoot,
                        public DispatchImpl<IVorlex5TextAnalyzerEngine,
                                            kTextAnalyzerEngineInterface> {
 public:
  struct Load {
    std::u16string source;  // exactly as it arrived
    std::string name_tag;
    bool operator==(const Load&) const = default;
  };

  // The array is static, so the returned span stays valid after the call. IDispatch is reached
  // through the engine interface, which derives from it.
  static std::span<const ComInterfaceEntry> Interfaces() {
    static constexpr ComInterfaceEntry kEntries[] = {
        ComInterface<RecordingEngine, IVorlex5TextAnalyzerEngine>(IID_IVorlex5TextAnalyzerEngine),
        ComInterface<RecordingEngine, IDispatch, IVorlex5TextAnalyzerEngine>(IID_IDispatch),
    };
    return kEntries;
  }

  // The direction is recorded before the status is returned, so refused calls count too and a
  // repeated load can be seen.
  HRESULT Initialize(LONG DirID) override {
    dir_ids.push_back(DirID);
    return initialize_status;
  }
  // A refused list leaves no record and no index. Otherwise the index is the record's position, 0
  // for the first list, and it keeps rising across Reset.
  HRESULT LoadFromString(BSTR Source, BSTR NameTag, LONG* pVal) override {
    if (FAILED(load_status)) return load_status;
    loads.push_back({std::u16string(BstrView(Source)), AnsiFromBstr(NameTag)});
    *pVal = static_cast<LONG>(loads.size() - 1);
    return S_OK;
  }
  HRESULT Analyze(BSTR Source) override {
    analyzed.push_back(AnsiFromBstr(Source));
    return analyze_status;
  }
  // An empty best fails without writing the output, which the analyzer takes as no set chosen.
  HRESULT get_BestNameTag(BSTR* pVal) override {
    if (best.empty()) return E_FAIL;
    *pVal = BstrFromAnsi(best);
    return S_OK;
  }
  // Only counts: the records stay, so after a reload loads holds the old sets followed by the new
  // ones.
  HRESULT Reset() override {
    ++resets;
    return S_OK;
  }
  HRESULT LoadFromFile(BSTR, VARIANT, VARIANT, LONG*) override { return E_NOTIMPL; }
  HRESULT GetWeight(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetNameTag(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetCount(LONG*) override { return E_NOTIMPL; }
  HRESULT get_BestIndex(LONG*) override { return E_NOTIMPL; }
  HRESULT GetNameTagNorm(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetWeightNorm(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetIndexNorm(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetCountNorm(LONG*) override { return E_NOTIMPL; }
  HRESULT GetAffectedWords(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT SetGroupWeight(SHORT, LONG) override { return E_NOTIMPL; }
  HRESULT GetGroupWeight(SHORT, LONG*) override { return E_NOTIMPL; }

  std::vector<LONG> dir_ids;
  std::vector<Load> loads;
  std::vector<std::string> analyzed;
  int resets = 0;
  std::string best;  // empty: no set scored
  HRESULT initialize_status = S_OK;
  HRESULT load_status = S_OK;
  HRESULT analyze_status = S_OK;
};
