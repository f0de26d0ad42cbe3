// IVorlex5TextAnalyzerEngine: the dual interface of topicore's keyword text
// analysis engine, its dispatch table and the TOPICORELib type library.
// Clients (the template analyzers) create the engine by
// CLSID_Vorlex5TextAnalyzerEngine and call it through this header.
//
// Strings cross as BSTRs in UTF-16 and are 8-bit ANSI inside the engine; a
// null BSTR argument is the empty string; a BSTR result is a new string the
// caller frees (never null). Out-values are written only on success.
//
// Results used: S_OK; E_FAIL for an index out of range or a failed
// analysis; kEngineNotInitializedError for a load or an analysis while the
// DirID given to Initialize is not greater than 0. A file that cannot be
// loaded is no failure: S_OK with *pVal = -1.
#pragma once

#include "idl/identifiers.h"
#include "platform/com/dispatch_binding.h"
#include "platform/com/unknown.h"

// Loads and analyses asked for before Initialize with a positive DirID.
constexpr HRESULT kEngineNotInitializedError = MakeHresult(0x800F0000);

// Dispatch identifiers.
constexpr DISPID kDispIdLoadFromFile = 1;
constexpr DISPID kDispIdLoadFromString = 2;
constexpr DISPID kDispIdAnalyze = 3;
constexpr DISPID kDispIdGetWeight = 4;
constexpr DISPID kDispIdGetNameTag = 5;
constexpr DISPID kDispIdGetCount = 6;
constexpr DISPID kDispIdReset = 7;
constexpr DISPID kDispIdBestNameTag = 8;
constexpr DISPID kDispIdBestIndex = 9;
constexpr DISPID kDispIdInitialize = 10;
constexpr DISPID kDispIdGetNameTagNorm = 11;
constexpr DISPID kDispIdGetWeightNorm = 12;
constexpr DISPID kDispIdGetIndexNorm = 13;
constexpr DISPID kDispIdGetCountNorm = 14;
constexpr DISPID kDispIdGetAffectedWords = 15;
constexpr DISPID kDispIdSetGroupWeight = 16;
constexpr DISPID kDispIdGetGroupWeight = 17;

// Slots after IDispatch's, in this order.
struct IVorlex5TextAnalyzerEngine : IDispatch {
  // Loads the keyword file Source (a compiled ".bdb" file when the path ends
  // in "bdb", keyword source text otherwise) as a named set. varNameTag: a
  // VT_BSTR name tag; omitted (VT_ERROR), VT_EMPTY: the upper-cased path.
  // varReload: omitted, VT_EMPTY: true; else the low 16 bits of the value as
  // a signed number, non-zero = true (replace a set of the same tag; false
  // keeps it and gives -1). Arguments by reference are read through; VT_NULL
  // counts as omitted; other types are coerced to text or to VT_BOOL, and a
  // failed coercion is the call's result. *pVal: the set index, or -1 when
  // nothing loaded.
  virtual HRESULT LoadFromFile(BSTR Source, VARIANT varNameTag, VARIANT varReload, LONG* pVal) = 0;
  // Compiles the keyword source text Source as the set NameTag (replacing a
  // set of that tag). *pVal: the set index.
  virtual HRESULT LoadFromString(BSTR Source, BSTR NameTag, LONG* pVal) = 0;
  // Scores the text against every set and ranks the sets.
  virtual HRESULT Analyze(BSTR Source) = 0;
  // The weight of set Index in the last analysis.
  virtual HRESULT GetWeight(LONG Index, LONG* pVal) = 0;
  // The name tag of set Index.
  virtual HRESULT GetNameTag(LONG Index, BSTR* pVal) = 0;
  // The number of loaded sets.
  virtual HRESULT GetCount(LONG* pVal) = 0;
  // Drops every set and the results; DirID and group weights stay.
  virtual HRESULT Reset() = 0;
  // The name tag of the best set; E_FAIL when no set weighs above 0.
  virtual HRESULT get_BestNameTag(BSTR* pVal) = 0;
  // The index of the best set, or -1.
  virtual HRESULT get_BestIndex(LONG* pVal) = 0;
  // Sets the direction; a new value drops every set first.
  virtual HRESULT Initialize(LONG DirID) = 0;
  // Ranked queries: entry Index of the sets sorted by weight, highest first.
  virtual HRESULT GetNameTagNorm(LONG Index, BSTR* pVal) = 0;
  virtual HRESULT GetWeightNorm(LONG Index, LONG* pVal) = 0;
  virtual HRESULT GetIndexNorm(LONG Index, LONG* pVal) = 0;
  // The number of leading ranked entries that weigh at least 2.
  virtual HRESULT GetCountNorm(LONG* pVal) = 0;
  // The words behind the weight of set Index: the engine keeps no record of
  // them, so an empty string for any analysed set.
  virtual HRESULT GetAffectedWords(LONG Index, BSTR* Words) = 0;
  // The weight of group number Index (0..1023).
  virtual HRESULT SetGroupWeight(SHORT Index, LONG Weight) = 0;
  virtual HRESULT GetGroupWeight(SHORT Index, LONG* Weight) = 0;
};

namespace text_analyzer_engine_table {

inline constexpr DispatchParam kLoadFromFileParams[] = {
    {"Source", VT_BSTR, kParamIn},
    {"varNameTag", VT_VARIANT, kParamIn | kParamOptional},
    {"varReload", VT_VARIANT, kParamIn | kParamOptional},
    {"pVal", VT_I4, kParamOut | kParamRetval}};
inline constexpr DispatchParam kLoadFromStringParams[] = {
    {"Source", VT_BSTR, kParamIn},
    {"NameTag", VT_BSTR, kParamIn},
    {"pVal", VT_I4, kParamOut | kParamRetval}};
inline constexpr DispatchParam kAnalyzeParams[] = {{"Source", VT_BSTR, kParamIn}};
inline constexpr DispatchParam kIndexToLongRetval[] = {
    {"Index", VT_I4, kParamIn}, {"pVal", VT_I4, kParamOut | kParamRetval}};
inline constexpr DispatchParam kIndexToBstrRetval[] = {
    {"Index", VT_I4, kParamIn}, {"pVal", VT_BSTR, kParamOut | kParamRetval}};
inline constexpr DispatchParam kLongRetval[] = {{"pVal", VT_I4, kParamOut | kParamRetval}};
inline constexpr DispatchParam kBstrRetval[] = {{"pVal", VT_BSTR, kParamOut | kParamRetval}};
inline constexpr DispatchParam kInitializeParams[] = {{"DirID", VT_I4, kParamIn}};
// The ranked name tag, weight and index are plain out-parameters (not the
// retval): late-bound callers pass them by reference.
inline constexpr DispatchParam kIndexToBstrOut[] = {{"Index", VT_I4, kParamIn},
                                                    {"pVal", VT_BSTR, kParamOut}};
inline constexpr DispatchParam kIndexToLongOut[] = {{"Index", VT_I4, kParamIn},
                                                    {"pVal", VT_I4, kParamOut}};
inline constexpr DispatchParam kGetAffectedWordsParams[] = {
    {"Index", VT_I4, kParamIn}, {"Words", VT_BSTR, kParamOut | kParamRetval}};
inline constexpr DispatchParam kSetGroupWeightParams[] = {{"Index", VT_I2, kParamIn},
                                                          {"Weight", VT_I4, kParamIn}};
inline constexpr DispatchParam kGetGroupWeightParams[] = {{"Index", VT_I2, kParamIn},
                                                          {"Weight", VT_I4, kParamOut}};

using I = IVorlex5TextAnalyzerEngine;
inline constexpr DispatchMember kMembers[] = {
    DispatchMethod<&I::LoadFromFile>("LoadFromFile", kDispIdLoadFromFile, kLoadFromFileParams,
                                     "method LoadFromFile"),
    DispatchMethod<&I::LoadFromString>("LoadFromString", kDispIdLoadFromString,
                                       kLoadFromStringParams, "method LoadFromString"),
    DispatchMethod<&I::Analyze>("Analyze", kDispIdAnalyze, kAnalyzeParams, "method Analyze"),
    DispatchMethod<&I::GetWeight>("GetWeight", kDispIdGetWeight, kIndexToLongRetval,
                                  "method GetWeight"),
    DispatchMethod<&I::GetNameTag>("GetNameTag", kDispIdGetNameTag, kIndexToBstrRetval,
                                   "method GetNameTag"),
    DispatchMethod<&I::GetCount>("GetCount", kDispIdGetCount, kLongRetval, "method GetCount"),
    DispatchMethod<&I::Reset>("Reset", kDispIdReset, "method Reset"),
    DispatchPropertyGet<&I::get_BestNameTag>("BestNameTag", kDispIdBestNameTag, kBstrRetval,
                                             "property BestNameTag"),
    DispatchPropertyGet<&I::get_BestIndex>("BestIndex", kDispIdBestIndex, kLongRetval,
                                           "property BestIndex"),
    DispatchMethod<&I::Initialize>("Initialize", kDispIdInitialize, kInitializeParams,
                                   "method Initialize"),
    DispatchMethod<&I::GetNameTagNorm>("GetNameTagNorm", kDispIdGetNameTagNorm, kIndexToBstrOut,
                                       "method GetNameTagNorm"),
    DispatchMethod<&I::GetWeightNorm>("GetWeightNorm", kDispIdGetWeightNorm, kIndexToLongOut,
                                      "method GetWeightNorm"),
    DispatchMethod<&I::GetIndexNorm>("GetIndexNorm", kDispIdGetIndexNorm, kIndexToLongOut,
                                     "method GetIndexNorm"),
    DispatchMethod<&I::GetCountNorm>("GetCountNorm", kDispIdGetCountNorm, kLongRetval,
                                     "method GetCountNorm"),
    DispatchMethod<&I::GetAffectedWords>("GetAffectedWords", kDispIdGetAffectedWords,
                                         kGetAffectedWordsParams, "method GetAffectedWords"),
    DispatchMethod<&I::SetGroupWeight>("SetGroupWeight", kDispIdSetGroupWeight,
                                       kSetGroupWeightParams, "method SetGroupWeight"),
    DispatchMethod<&I::GetGroupWeight>("GetGroupWeight", kDispIdGetGroupWeight,
                                       kGetGroupWeightParams, "method GetGroupWeight"),
};

}  // namespace text_analyzer_engine_table

inline constexpr DispatchInterface kTextAnalyzerEngineInterface = {
    "IVorlex5TextAnalyzerEngine", IID_IVorlex5TextAnalyzerEngine,
    "IVorlex5TextAnalyzerEngine Interface", text_analyzer_engine_table::kMembers};

inline constexpr const DispatchInterface* kTopicoreInterfaces[] = {&kTextAnalyzerEngineInterface};
inline constexpr DispatchCoclass kTopicoreCoclasses[] = {
    {CLSID_Vorlex5TextAnalyzerEngine, "Vorlex5TextAnalyzerEngine",
     "Vorlex5TextAnalyzerEngine Class", kTopicoreInterfaces}};
inline constexpr TypeLibrary kTopicoreTypeLibrary = {
    .libid = LIBID_TOPICORELib,
    .name = "TOPICORELib",
    .help = "Vorlex5TextAnalyzerEngine 1.0 Type Library",
    .major_version = 1,
    .minor_version = 0,
    .lcid = 0x409,
    .interfaces = kTopicoreInterfaces,
    .coclasses = kTopicoreCoclasses,
};
