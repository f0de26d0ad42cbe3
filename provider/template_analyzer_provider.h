// TemplateAnalyzerProvider: the client's entry point to template analysis.
// It tells which analyzer kinds are installed, creates the analyzer of a
// kind (from tmplguess or tmpladvice, by class identifier) and lets the
// user choose the kind in the analyzer choice dialog. It keeps nothing
// between calls: the chosen kind goes back to the client.
#pragma once

#include <span>

#include "com_frame/com_object.h"
#include "com_frame/library_dispatch.h"
#include "idl/template_analyzer_provider.h"

class TemplateAnalyzerProvider
    : public ComObjectRoot,
      public LibraryDispatchImpl<IVorlex5TemplateAnalyzerProvider,
                                 kTemplateAnalyzerProviderInterface> {
 public:
  static std::span<const ComInterfaceEntry> Interfaces();

  // A new, uninitialised analyzer created with context 7; the creation's
  // HRESULT as it is, *ppVal null on failure. E_POINTER for a null ppVal.
  HRESULT GetAnalyzer(tagTEMPLANALYZERTYPE Type, IVorlex5TemplateAnalyzer** ppVal) override;
  // *pVal 1 when HKEY_LOCAL_MACHINE\Software\CLASSES\CLSID\{class of Type}
  // opens with KEY_ALL_ACCESS, else 0; S_OK, or E_FAIL when the class
  // identifier cannot be put into text. E_POINTER for a null pVal.
  HRESULT IsAnalyzerAvailable(tagTEMPLANALYZERTYPE Type, LONG* pVal) override;
  // Shows the choice dialog for the client. The initial selection is -1
  // for VT_EMPTY (and a null varType), else varType's 32-bit integer field.
  // On OK *varType becomes VT_I4 with the dialog's selection; otherwise,
  // and when no dialog can be shown, it stays as it was. Always S_OK.
  HRESULT DlgSetup(BSTR Client, VARIANT* varType) override;
};
