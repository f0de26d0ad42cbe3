// TextAnalyzerEngine: topicore's one creatable class. It converts the
// interface's BSTR and VARIANT arguments to the engine's 8-bit strings and
// parameters and delegates every member to KeywordEngine, which holds the
// sets, the results and the rules. Each member runs in the library's module
// state and lets no exception out.
#pragma once

#include <span>

#include "com_frame/com_object.h"
#include "com_frame/library_dispatch.h"
#include "engine/keyword_engine.h"
#include "idl/text_analyzer_engine.h"

class TextAnalyzerEngine
    : public ComObjectRoot,
      public LibraryDispatchImpl<IVorlex5TextAnalyzerEngine, kTextAnalyzerEngineInterface> {
 public:
  static std::span<const ComInterfaceEntry> Interfaces();

  HRESULT LoadFromFile(BSTR Source, VARIANT varNameTag, VARIANT varReload, LONG* pVal) override;
  HRESULT LoadFromString(BSTR Source, BSTR NameTag, LONG* pVal) override;
  HRESULT Analyze(BSTR Source) override;
  HRESULT GetWeight(LONG Index, LONG* pVal) override;
  HRESULT GetNameTag(LONG Index, BSTR* pVal) override;
  HRESULT GetCount(LONG* pVal) override;
  HRESULT Reset() override;
  HRESULT get_BestNameTag(BSTR* pVal) override;
  HRESULT get_BestIndex(LONG* pVal) override;
  HRESULT Initialize(LONG DirID) override;
  HRESULT GetNameTagNorm(LONG Index, BSTR* pVal) override;
  HRESULT GetWeightNorm(LONG Index, LONG* pVal) override;
  HRESULT GetIndexNorm(LONG Index, LONG* pVal) override;
  HRESULT GetCountNorm(LONG* pVal) override;
  HRESULT GetAffectedWords(LONG Index, BSTR* Words) override;
  HRESULT SetGroupWeight(SHORT Index, LONG Weight) override;
  HRESULT GetGroupWeight(SHORT Index, LONG* Weight) override;

 private:
  KeywordEngine engine_;
};
