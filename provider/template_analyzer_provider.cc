/*
 * Creates analyzers, reports whether one is registered and runs the choice dialog. The first two
 * take the class from analyzer_class.h, so they cannot differ on which class a kind means, and
 * they reset their out-parameter before any work that can fail. Each method holds a
 * LibraryStateScope and does its work inside Guarded.
 */
#include "provider/template_analyzer_provider.h"

#include <string>

#include "com_frame/guarded_call.h"
#include "com_frame/module.h"
#include "folders/registry_key.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/variant.h"
#include "platform/ui/message_box_style.h"
#include "provider/analyzer_choice_launcher.h"
#include "provider/analyzer_class.h"

std::span<const ComInterfaceEntry> TemplateAnalyzerProvider::Interfaces() {
  static constexpr ComInterfaceEntry kEntries[] = {
      ComInterface<TemplateAnalyzerProvider, IVorlex5TemplateAnalyzerProvider>(
          IID_IVorlex5TemplateAnalyzerProvider),
      ComInterface<TemplateAnalyzerProvider, IDispatch, IVorlex5TemplateAnalyzerProvider>(
          IID_IDispatch),
  };
  return kEntries;
}

HRESULT TemplateAnalyzerProvider::GetAnalyzer(tagTEMPLANALYZERTYPE Type,
                                              IVorlex5TemplateAnalyzer** ppVal) {
  LibraryStateScope scope;
  if (ppVal == nullptr) return E_POINTER;
  *ppVal = nullptr;
  return Guarded([&] {
    return CoCreateInstance(AnalyzerClassOfKind(Type), nullptr, CLSCTX_ALL,
                            IID_IVorlex5TemplateAnalyzer, reinterpret_cast<void**>(ppVal));
  });
}

HRESULT TemplateAnalyzerProvider::IsAnalyzerAvailable(tagTEMPLANALYZERTYPE Type, LONG* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  *pVal = 0;
  return Guarded([&]() -> HRESULT {
    std::string path;
    // E_FAIL is for a path that cannot be built; a key that does not open is an ordinary answer, 0
    // with S_OK.
    if (!AnalyzerRegistrationKeyPath(Type, &path)) return E_FAIL;
    RegistryKey key;
    *pVal = key.Open(HKEY_LOCAL_MACHINE, path.c_str(), KEY_ALL_ACCESS) ? 1 : 0;
    return S_OK;
  });
}

HRESULT TemplateAnalyzerProvider::DlgSetup(BSTR Client, VARIANT* varType) {
  LibraryStateScope scope;
  Guarded([&] {
    // Stays -1 when the caller passes null or an empty variant.
    LONG selection = -1;
    if (varType != nullptr && varType->vt != VT_EMPTY) selection = varType->lVal;
    if (RunAnalyzerChoice(AnsiFromBstr(Client), this, &selection) == IDOK && varType != nullptr) {
      // Releases what the variant held, such as a string, before its type is overwritten. After a
      // cancel the variant stays as it was.
      VariantClear(varType);
      varType->vt = VT_I4;
      varType->lVal = selection;
    }
    return S_OK;
  });
  return S_OK;
}
