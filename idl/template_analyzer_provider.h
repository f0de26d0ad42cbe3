// IVorlex5TemplateAnalyzerProvider: the client's entry point to template
// analysis (tmplbroker), and the analyzer kinds of its type library.
//
// The kind-to-class mapping: kTemplateAnalyzerSemi selects the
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
