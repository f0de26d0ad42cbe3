// IVorlex5TemplateAnalyzerProvider: the client's entry point to template
// analysis (tmplbroker), its dispatch table, and the analyzer kinds that
// its type library describes.
//
// The kind-to-class mapping: TEMPLANALYZERTYPE_SEMIANAL selects the
// semi-automatic analyzer (tmpladvice); every other value, 0, 2, 3 and
// numbers outside the enumeration included, the automatic one (tmplguess).
#pragma once

#include "idl/identifiers.h"
#include "idl/template_analyzer.h"
#include "platform/com/unknown.h"

// tagTEMPLANALYZERTYPE (32-bit signed).
enum tagTEMPLANALYZERTYPE : LONG {
  TEMPLANALYZERTYPE_NONE = 0,
  TEMPLANALYZERTYPE_SEMIANAL = 1,
  TEMPLANALYZERTYPE_AUTOANAL = 2,
  TEMPLANALYZERTYPE_SMARTFLD = 3,
};

constexpr DISPID kDispIdGetAnalyzer = 1;
constexpr DISPID kDispIdIsAnalyzerAvailable = 2;
constexpr DISPID kDispIdProviderDlgSetup = 3;

// Slots after IDispatch's, in this order.
struct IVorlex5TemplateAnalyzerProvider : IDispatch {
  // A new, uninitialised analyzer of the kind; the creation's HRESULT, with
  // *ppVal null on failure.
  virtual HRESULT GetAnalyzer(tagTEMPLANALYZERTYPE Type, IVorlex5TemplateAnalyzer** ppVal) = 0;
  // *pVal 1 when the kind's class is registered machine-wide and its key
  // opens with full access, else 0.
  virtual HRESULT IsAnalyzerAvailable(tagTEMPLANALYZERTYPE Type, LONG* pVal) = 0;
  // The choice dialog; on OK *varType becomes VT_I4 with the chosen kind.
  virtual HRESULT DlgSetup(BSTR Client, VARIANT* varType) = 0;
};

namespace template_analyzer_provider_table {

inline constexpr DispatchParam kGetAnalyzerParams[] = {
    {"Type", VT_I4, kParamIn}, {"ppVal", VT_DISPATCH, kParamOut | kParamRetval}};
inline constexpr DispatchParam kIsAnalyzerAvailableParams[] = {
    {"Type", VT_I4, kParamIn}, {"pVal", VT_I4, kParamOut | kParamRetval}};
inline constexpr DispatchParam kDlgSetupParams[] = {
    {"Client", VT_BSTR, kParamIn}, {"varType", VT_VARIANT, kParamIn | kParamOut | kParamOptional}};

using I = IVorlex5TemplateAnalyzerProvider;
inline constexpr DispatchMember kMembers[] = {
    DispatchMethod<&I::GetAnalyzer>("GetAnalyzer", kDispIdGetAnalyzer, kGetAnalyzerParams,
                                    "method GetAnalyzer"),
    DispatchMethod<&I::IsAnalyzerAvailable>("IsAnalyzerAvailable", kDispIdIsAnalyzerAvailable,
                                            kIsAnalyzerAvailableParams,
                                            "method IsAnalyzerAvailable"),
    DispatchMethod<&I::DlgSetup>("DlgSetup", kDispIdProviderDlgSetup, kDlgSetupParams,
                                 "method DlgSetup"),
};

inline constexpr DispatchEnumValue kAnalyzerTypeValues[] = {
    {"TEMPLANALYZERTYPE_NONE", TEMPLANALYZERTYPE_NONE, nullptr},
    {"TEMPLANALYZERTYPE_SEMIANAL", TEMPLANALYZERTYPE_SEMIANAL, nullptr},
    {"TEMPLANALYZERTYPE_AUTOANAL", TEMPLANALYZERTYPE_AUTOANAL, nullptr},
    {"TEMPLANALYZERTYPE_SMARTFLD", TEMPLANALYZERTYPE_SMARTFLD, nullptr},
};

}  // namespace template_analyzer_provider_table

inline constexpr DispatchInterface kTemplateAnalyzerProviderInterface = {
    "IVorlex5TemplateAnalyzerProvider", IID_IVorlex5TemplateAnalyzerProvider,
    "IVorlex5TemplateAnalyzerProvider Interface", template_analyzer_provider_table::kMembers};

inline constexpr DispatchEnum kTemplateAnalyzerTypeEnum = {
    "tagTEMPLANALYZERTYPE", nullptr, template_analyzer_provider_table::kAnalyzerTypeValues};
