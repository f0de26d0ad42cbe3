/*
 * Adapts the keyword engine held in engine_ to COM. Interface methods convert incoming text to
 * ANSI strings, run one engine_ operation and pass on its HRESULT where it has one. Methods with
 * an output pointer reject null before touching the engine, and fallible results go through a
 * local, so the caller's variable changes only on success. Methods that build strings run inside
 * Guarded; the purely numeric ones call engine_ directly. All calls on one object share engine_,
 * so the sets loaded earlier are the ones Analyze weighs and the getters report.
 */
#include "deliverables/topicore/text_analyzer_engine.h"

#include <new>
#include <optional>
#include <string>

#include "com_frame/guarded_call.h"
#include "deliverables/topicore/optional_arguments.h"
#include "platform/com/bstr_convert.h"

// Engine results are returned to COM callers without translation, so the code published with the
// interface must equal the engine's own.
static_assert(kEngineNotInitializedError == kEngineNotInitialized);

namespace {

// A successful text result as a new BSTR in *out; *out untouched on failure.
HRESULT DeliverText(HRESULT hr, const std::string& text, BSTR* out) {
  if (FAILED(hr)) return hr;
  BSTR result = BstrFromAnsi(text);
  if (result == nullptr) return E_OUTOFMEMORY;
  *out = result;
  // Returns hr rather than S_OK so that another success code, such as S_FALSE, reaches the caller
  // along with the text. The caller owns the new BSTR and frees it.
  return hr;
}

// A successful number in *out; *out untouched on failure.
HRESULT DeliverNumber(HRESULT hr, std::int32_t value, LONG* out) {
  if (SUCCEEDED(hr)) *out = value;
  return hr;
}

}  // namespace

std::span<const ComInterfaceEntry> TextAnalyzerEngine::Interfaces() {
  // Static storage is required because the returned span only points at this array. IDispatch is
  // reached through the engine interface, so both identifiers lead to the same dual interface.
  static constexpr ComInterfaceEntry kEntries[] = {
      ComInterface<TextAnalyzerEngine, IVorlex5TextAnalyzerEngine>(IID_IVorlex5TextAnalyzerEngine),
      ComInterface<TextAnalyzerEngine, IDispatch, IVorlex5TextAnalyzerEngine>(IID_IDispatch),
  };
  return kEntries;
}

HRESULT TextAnalyzerEngine::LoadFromFile(BSTR Source, VARIANT varNameTag, VARIANT varReload,
                                         LONG* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  return Guarded([&] {
    // Both VARIANTs are converted before engine_ is called, so a failed coercion of either one
    // leaves the loaded sets alone.
    std::optional<std::string> name_tag;
    HRESULT hr = NameTagFromVariant(varNameTag, &name_tag);
    if (FAILED(hr)) return hr;
    bool reload = true;
    hr = ReloadFlagFromVariant(varReload, &reload);
    if (FAILED(hr)) return hr;
    std::int32_t index = -1;
    // A null tag pointer asks for the default tag, while a pointer to an empty string is an
    // explicit empty tag; the optional keeps the two apart.
    hr = engine_.LoadFromFile(AnsiFromBstr(Source), name_tag ? &*name_tag : nullptr, reload,
                              &index);
    return DeliverNumber(hr, index, pVal);
  });
}

// Unlike LoadFromFile, this has no default tag: NameTag is always passed on as text.
HRESULT TextAnalyzerEngine::LoadFromString(BSTR Source, BSTR NameTag, LONG* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  return Guarded([&] {
    std::int32_t index = -1;
    const HRESULT hr =
        engine_.LoadFromString(AnsiFromBstr(Source), AnsiFromBstr(NameTag), &index);
    return DeliverNumber(hr, index, pVal);
  });
}

HRESULT TextAnalyzerEngine::Analyze(BSTR Source) {
  LibraryStateScope scope;
  return Guarded([&] { return engine_.Analyze(AnsiFromBstr(Source)); });
}

HRESULT TextAnalyzerEngine::GetWeight(LONG Index, LONG* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  std::int32_t weight = 0;
  const HRESULT hr = engine_.GetWeight(Index, &weight);
  return DeliverNumber(hr, weight, pVal);
}

HRESULT TextAnalyzerEngine::GetNameTag(LONG Index, BSTR* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  return Guarded([&] {
    std::string name_tag;
    const HRESULT hr = engine_.GetNameTag(Index, &name_tag);
    return DeliverText(hr, name_tag, pVal);
  });
}

// The engine's count comes without an HRESULT, so a non-null pVal is enough for S_OK.
HRESULT TextAnalyzerEngine::GetCount(LONG* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  *pVal = engine_.GetCount();
  return S_OK;
}

HRESULT TextAnalyzerEngine::Reset() {
  LibraryStateScope scope;
  engine_.Reset();
  return S_OK;
}

HRESULT TextAnalyzerEngine::get_BestNameTag(BSTR* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  return Guarded([&] {
    std::string name_tag;
    const HRESULT hr = engine_.BestNameTag(&name_tag);
    return DeliverText(hr, name_tag, pVal);
  });
}

HRESULT TextAnalyzerEngine::get_BestIndex(LONG* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  *pVal = engine_.BestIndex();
  return S_OK;
}

HRESULT TextAnalyzerEngine::Initialize(LONG DirID) {
  LibraryStateScope scope;
  return engine_.Initialize(DirID);
}

// In the Norm methods Index is a rank, strongest set first, and runs from 0 to GetCountNorm minus
// 1. With sets loaded as LAW, TAX, MED, GEO, ART and weighing GEO 50, ART 45, LAW 40, TAX 30, rank
// 0 gives GEO although it was loaded fourth.
HRESULT TextAnalyzerEngine::GetNameTagNorm(LONG Index, BSTR* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  return Guarded([&] {
    std::string name_tag;
    const HRESULT hr = engine_.GetNameTagNorm(Index, &name_tag);
    return DeliverText(hr, name_tag, pVal);
  });
}

HRESULT TextAnalyzerEngine::GetWeightNorm(LONG Index, LONG* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  std::int32_t weight = 0;
  const HRESULT hr = engine_.GetWeightNorm(Index, &weight);
  return DeliverNumber(hr, weight, pVal);
}

HRESULT TextAnalyzerEngine::GetIndexNorm(LONG Index, LONG* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  std::int32_t index = 0;
  const HRESULT hr = engine_.GetIndexNorm(Index, &index);
  return DeliverNumber(hr, index, pVal);
}

HRESULT TextAnalyzerEngine::GetCountNorm(LONG* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  *pVal = engine_.GetCountNorm();
  return S_OK;
}

HRESULT TextAnalyzerEngine::GetAffectedWords(LONG Index, BSTR* Words) {
  LibraryStateScope scope;
  if (Words == nullptr) return E_POINTER;
  return Guarded([&] {
    std::string words;
    const HRESULT hr = engine_.GetAffectedWords(Index, &words);
    return DeliverText(hr, words, Words);
  });
}

// Index and Weight are forwarded unchecked; whether they are acceptable is the engine's decision,
// reported in its HRESULT.
HRESULT TextAnalyzerEngine::SetGroupWeight(SHORT Index, LONG Weight) {
  LibraryStateScope scope;
  return engine_.SetGroupWeight(Index, Weight);
}

HRESULT TextAnalyzerEngine::GetGroupWeight(SHORT Index, LONG* Weight) {
  LibraryStateScope scope;
  if (Weight == nullptr) return E_POINTER;
  std::int32_t weight = 0;
  const HRESULT hr = engine_.GetGroupWeight(Index, &weight);
  return DeliverNumber(hr, weight, Weight);
}
