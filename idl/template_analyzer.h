// IVorlex5TemplateAnalyzer: the one dual interface of both template
// analyzers (tmplguess's TemplateAutoAnalyzer and tmpladvice's
// TemplateSemiAnalyzer), with its two dispatch tables.
//
// The slot layout is the same in every library. The full table describes
// all fourteen members (tmpladvice, tmplbroker); tmplguess's table stops
// after DefaultTemplate, so late-bound callers of tmplguess find no
// NextTemplate, BestAdvice or NextAdvice, while callers through the slots
// reach all fourteen.
//
// Strings cross as BSTRs (UTF-16; 8-bit ANSI inside); a BSTR argument stays
// the caller's, a BSTR result is a new string the caller frees, never null.
// Results used: S_OK; S_FALSE for no result (no template chosen, no next
// value); E_FAIL for a failed analysis, a load that cannot run or an
// unreadable file; kAnalyzerNotInitializedError before a successful
// Initialize; E_INVALIDARG for a missing required document.
#pragma once

#include <iterator>

#include "idl/identifiers.h"
#include "platform/com/dispatch_binding.h"
#include "platform/com/unknown.h"

// Analyze, AnalyzeFile or AdjustDocument before Initialize has created the
// template store and the engine.
constexpr HRESULT kAnalyzerNotInitializedError = MakeHresult(0x800F0000);

// Dispatch identifiers (a property's get and put share one).
constexpr DISPID kDispIdDirID = 1;
constexpr DISPID kDispIdTemplate = 2;
constexpr DISPID kDispIdRecommendedTextLength = 3;
constexpr DISPID kDispIdAnalyzerInitialize = 4;
constexpr DISPID kDispIdAnalyzerAnalyze = 5;
constexpr DISPID kDispIdAnalyzeFile = 6;
constexpr DISPID kDispIdDlgSetup = 7;
constexpr DISPID kDispIdAdjustDocument = 8;
constexpr DISPID kDispIdDefaultTemplate = 9;
constexpr DISPID kDispIdNextTemplate = 10;
constexpr DISPID kDispIdBestAdvice = 11;
constexpr DISPID kDispIdNextAdvice = 12;

// Slots after IDispatch's, in this order.
struct IVorlex5TemplateAnalyzer : IDispatch {
  // The translation direction; a new value drops the loaded keyword sets and
  // empties Template and DefaultTemplate.
  virtual HRESULT get_DirID(LONG* pVal) = 0;
  virtual HRESULT put_DirID(LONG newVal) = 0;
  // The template chosen by the last analysis (or DefaultTemplate).
  virtual HRESULT get_Template(BSTR* pVal) = 0;
  // The text length in bytes the analyzer recommends and AnalyzeFile reads
  // at most; 0: no limit.
  virtual HRESULT get_RecommendedTextLength(UINT* pVal) = 0;
  // Names the client and, optionally, the direction (varDir: a VT_I4 DirID;
  // omitted: VT_ERROR); creates the template store and the engine.
  virtual HRESULT Initialize(BSTR Client, VARIANT varDir) = 0;
  // Analyses the text Source and sets Template; with a document (pDoc, may
  // be null) also writes the template name into it.
  virtual HRESULT Analyze(BSTR Source, IUnknown* pDoc) = 0;
  // The same for the text of the file at path Source.
  virtual HRESULT AnalyzeFile(BSTR Source, IUnknown* pDoc) = 0;
  // Opens the analyzer's own settings user interface, if it has one.
  virtual HRESULT DlgSetup() = 0;
  // Adapts the client's document (required) to the text Source.
  virtual HRESULT AdjustDocument(BSTR Source, IUnknown* pDoc) = 0;
  // Reported as Template when an analysis chooses none; set it after DirID.
  virtual HRESULT get_DefaultTemplate(BSTR* pVal) = 0;
  virtual HRESULT put_DefaultTemplate(BSTR newVal) = 0;
  // Alternatives to the chosen template and recommended dictionaries after
  // an analysis: S_OK with a value, S_FALSE with an empty string when there
  // is none. *p_bDict: 1 when the advice names a dictionary.
  virtual HRESULT get_NextTemplate(BSTR CurrVal, BSTR* pVal) = 0;
  virtual HRESULT get_BestAdvice(LONG* p_bDict, BSTR* pVal) = 0;
  virtual HRESULT get_NextAdvice(LONG bCurrDict, BSTR CurrVal, LONG* p_bDict, BSTR* pVal) = 0;
};

namespace template_analyzer_table {

inline constexpr DispatchParam kLongRetval[] = {{"pVal", VT_I4, kParamOut | kParamRetval}};
inline constexpr DispatchParam kLongIn[] = {{"newVal", VT_I4, kParamIn}};
inline constexpr DispatchParam kBstrRetval[] = {{"pVal", VT_BSTR, kParamOut | kParamRetval}};
inline constexpr DispatchParam kBstrIn[] = {{"newVal", VT_BSTR, kParamIn}};
inline constexpr DispatchParam kUintRetval[] = {{"pVal", VT_UINT, kParamOut | kParamRetval}};
inline constexpr DispatchParam kInitializeParams[] = {
    {"Client", VT_BSTR, kParamIn}, {"varDir", VT_VARIANT, kParamIn | kParamOptional}};
inline constexpr DispatchParam kSourceOptionalDocument[] = {
    {"Source", VT_BSTR, kParamIn}, {"pDoc", VT_UNKNOWN, kParamIn | kParamOptional}};
inline constexpr DispatchParam kSourceDocument[] = {{"Source", VT_BSTR, kParamIn},
                                                    {"pDoc", VT_UNKNOWN, kParamIn}};
inline constexpr DispatchParam kNextTemplateParams[] = {
    {"CurrVal", VT_BSTR, kParamIn}, {"pVal", VT_BSTR, kParamOut | kParamRetval}};
inline constexpr DispatchParam kBestAdviceParams[] = {
    {"p_bDict", VT_I4, kParamOut}, {"pVal", VT_BSTR, kParamOut | kParamRetval}};
inline constexpr DispatchParam kNextAdviceParams[] = {
    {"bCurrDict", VT_I4, kParamIn},
    {"CurrVal", VT_BSTR, kParamIn},
    {"p_bDict", VT_I4, kParamOut},
    {"pVal", VT_BSTR, kParamOut | kParamRetval}};

using I = IVorlex5TemplateAnalyzer;

// tmplguess's table: the first eleven members, through DefaultTemplate.
inline constexpr DispatchMember kShortMembers[] = {
    DispatchPropertyGet<&I::get_DirID>("DirID", kDispIdDirID, kLongRetval, "property DirID"),
    DispatchPropertyPut<&I::put_DirID>("DirID", kDispIdDirID, kLongIn, "property DirID"),
    DispatchPropertyGet<&I::get_Template>("Template", kDispIdTemplate, kBstrRetval,
                                          "property Template"),
    DispatchPropertyGet<&I::get_RecommendedTextLength>(
        "RecommendedTextLength", kDispIdRecommendedTextLength, kUintRetval,
        "property RecommendedTextLength"),
    DispatchMethod<&I::Initialize>("Initialize", kDispIdAnalyzerInitialize, kInitializeParams,
                                   "method Initialize"),
    DispatchMethod<&I::Analyze>("Analyze", kDispIdAnalyzerAnalyze, kSourceOptionalDocument,
                                "method Analyze"),
    DispatchMethod<&I::AnalyzeFile>("AnalyzeFile", kDispIdAnalyzeFile, kSourceOptionalDocument,
                                    "method AnalyzeFile"),
    DispatchMethod<&I::DlgSetup>("DlgSetup", kDispIdDlgSetup, "method DlgSetup"),
    DispatchMethod<&I::AdjustDocument>("AdjustDocument", kDispIdAdjustDocument, kSourceDocument,
                                       "method AdjustDocument"),
    DispatchPropertyGet<&I::get_DefaultTemplate>("DefaultTemplate", kDispIdDefaultTemplate,
                                                 kBstrRetval, "property DefaultTemplate"),
    DispatchPropertyPut<&I::put_DefaultTemplate>("DefaultTemplate", kDispIdDefaultTemplate,
                                                 kBstrIn, "property DefaultTemplate"),
};

// The full table: the same eleven, then the three advice queries.
inline constexpr DispatchMember kFullMembers[] = {
    kShortMembers[0], kShortMembers[1], kShortMembers[2], kShortMembers[3],
    kShortMembers[4], kShortMembers[5], kShortMembers[6], kShortMembers[7],
    kShortMembers[8], kShortMembers[9], kShortMembers[10],
    DispatchPropertyGet<&I::get_NextTemplate>("NextTemplate", kDispIdNextTemplate,
                                              kNextTemplateParams, "property NextTemplate"),
    DispatchPropertyGet<&I::get_BestAdvice>("BestAdvice", kDispIdBestAdvice, kBestAdviceParams,
                                            "property BestAdvice"),
    DispatchPropertyGet<&I::get_NextAdvice>("NextAdvice", kDispIdNextAdvice, kNextAdviceParams,
                                            "property NextAdvice"),
};
static_assert(std::size(kShortMembers) == 11 && std::size(kFullMembers) == 14);

}  // namespace template_analyzer_table

inline constexpr DispatchInterface kTemplateAnalyzerInterface = {
    "IVorlex5TemplateAnalyzer", IID_IVorlex5TemplateAnalyzer,
    "IVorlex5TemplateAnalyzer Interface", template_analyzer_table::kFullMembers};
// What tmplguess's type library describes of the same interface.
inline constexpr DispatchInterface kTemplateAnalyzerShortInterface = {
    "IVorlex5TemplateAnalyzer", IID_IVorlex5TemplateAnalyzer,
    "IVorlex5TemplateAnalyzer Interface", template_analyzer_table::kShortMembers};
