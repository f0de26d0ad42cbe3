// The client's translation document as the analyzers reach it:
// ITranslationDocument (the document), ITranslationSettings (its
// translation settings) and IDictionaryList (its ordered dictionary list
// with a switch per dictionary). Dual interfaces of the template store's
// family: their slots after IDispatch's are numbered from 1 and the
// dispatch identifier of a member is its slot number. Slots the analyzers
// never call are held by Reserved* methods that answer E_NOTIMPL, so that
// the members keep their positions; the few extra readers (the template
// name, the list's entries) serve tools and tests.
//
// Strings cross as BSTRs (UTF-16; 8-bit ANSI inside); a null BSTR argument
// is the empty string; results are new strings or new references that the
// caller owns. Out-values are written only on success. Positions are 16-bit
// and count from 0.
//
// Results: S_OK; E_POINTER for a null out-pointer; DISP_E_BADINDEX for a
// position out of range.
#pragma once

#include "platform/com/dispatch_binding.h"
#include "platform/com/unknown.h"

// {1C06E89B-0D94-4DEE-B3CC-B26DD55A97F4}
DEFINE_GUID(IID_ITranslationDocument, 0x1C06E89B, 0x0D94, 0x4DEE,
            0xB3, 0xCC, 0xB2, 0x6D, 0xD5, 0x5A, 0x97, 0xF4);
// {472DB5D3-4E2F-4B23-9C23-CCCA51E00C2A}
DEFINE_GUID(IID_ITranslationSettings, 0x472DB5D3, 0x4E2F, 0x4B23,
            0x9C, 0x23, 0xCC, 0xCA, 0x51, 0xE0, 0x0C, 0x2A);
// {79E852FF-6346-44E0-B5BB-C656A0EF5ECC}
DEFINE_GUID(IID_IDictionaryList, 0x79E852FF, 0x6346, 0x44E0,
            0xB5, 0xBB, 0xC6, 0x56, 0xA0, 0xEF, 0x5E, 0xCC);

// The document's dictionaries, in the order the translation uses them.
struct IDictionaryList : IDispatch {
  // 1: the number of dictionaries in the list.
  virtual HRESULT GetDictionaryCount(SHORT* pVal) = 0;
  // 2: the name of the dictionary at Index.
  virtual HRESULT GetDictionaryName(SHORT Index, BSTR* pVal) = 0;
  // 3: 1 when the dictionary at Index is switched on, else 0.
  virtual HRESULT GetDictionaryEnabled(SHORT Index, LONG* pVal) = 0;
  // 4: switches the dictionary at Index on (bEnabled non-zero) or off.
  virtual HRESULT SetDictionaryEnabled(SHORT Index, LONG bEnabled) = 0;
  virtual HRESULT Reserved5() = 0;
  // 6: brings the list back to its starting state (order and switches)
  // from before anyone's changes.
  virtual HRESULT ResetDictionaries() = 0;
  // 7: the dictionary at From now stands at To; those between shift by one.
  virtual HRESULT MoveDictionary(SHORT From, SHORT To) = 0;
  // 8: the position of the dictionary named Name (byte-exact), -1 when the
  // list has none (S_OK either way).
  virtual HRESULT FindDictionary(BSTR Name, SHORT* pVal) = 0;
};

// The document's translation settings.
struct ITranslationSettings : IDispatch {
  virtual HRESULT Reserved1() = 0;
  virtual HRESULT Reserved2() = 0;
  virtual HRESULT Reserved3() = 0;
  virtual HRESULT Reserved4() = 0;
  virtual HRESULT Reserved5() = 0;
  virtual HRESULT Reserved6() = 0;
  virtual HRESULT Reserved7() = 0;
  // 8: the name of the template the document uses.
  virtual HRESULT GetTemplateName(BSTR* pVal) = 0;
  // 9: the document uses the template Name from now on.
  virtual HRESULT PutTemplateName(BSTR Name) = 0;
  virtual HRESULT Reserved10() = 0;
  virtual HRESULT Reserved11() = 0;
  virtual HRESULT Reserved12() = 0;
  virtual HRESULT Reserved13() = 0;
  virtual HRESULT Reserved14() = 0;
  // 15: the document's dictionary list.
  virtual HRESULT GetDictionaryList(IDictionaryList** ppList) = 0;
};

// The document itself.
struct ITranslationDocument : IDispatch {
  virtual HRESULT Reserved1() = 0;
  virtual HRESULT Reserved2() = 0;
  virtual HRESULT Reserved3() = 0;
  virtual HRESULT Reserved4() = 0;
  // 5: the document's translation settings.
  virtual HRESULT GetTranslationSettings(ITranslationSettings** ppSettings) = 0;
};

namespace translation_document_table {

inline constexpr DispatchParam kShortRetval[] = {{"pVal", VT_I2, kParamOut | kParamRetval}};
inline constexpr DispatchParam kIndexToBstrRetval[] = {
    {"Index", VT_I2, kParamIn}, {"pVal", VT_BSTR, kParamOut | kParamRetval}};
inline constexpr DispatchParam kIndexToLongRetval[] = {
    {"Index", VT_I2, kParamIn}, {"pVal", VT_I4, kParamOut | kParamRetval}};
inline constexpr DispatchParam kSetEnabledParams[] = {{"Index", VT_I2, kParamIn},
                                                      {"bEnabled", VT_I4, kParamIn}};
inline constexpr DispatchParam kMoveParams[] = {{"From", VT_I2, kParamIn},
                                                {"To", VT_I2, kParamIn}};
inline constexpr DispatchParam kFindParams[] = {{"Name", VT_BSTR, kParamIn},
                                                {"pVal", VT_I2, kParamOut | kParamRetval}};
inline constexpr DispatchParam kBstrRetval[] = {{"pVal", VT_BSTR, kParamOut | kParamRetval}};
inline constexpr DispatchParam kNameParam[] = {{"Name", VT_BSTR, kParamIn}};
inline constexpr DispatchParam kListRetval[] = {
    {"ppList", VT_DISPATCH, kParamOut | kParamRetval}};
inline constexpr DispatchParam kSettingsRetval[] = {
    {"ppSettings", VT_DISPATCH, kParamOut | kParamRetval}};

using L = IDictionaryList;
inline constexpr DispatchMember kListMembers[] = {
    DispatchMethod<&L::GetDictionaryCount>("GetDictionaryCount", 1, kShortRetval,
                                           "method GetDictionaryCount"),
    DispatchMethod<&L::GetDictionaryName>("GetDictionaryName", 2, kIndexToBstrRetval,
                                          "method GetDictionaryName"),
    DispatchMethod<&L::GetDictionaryEnabled>("GetDictionaryEnabled", 3, kIndexToLongRetval,
                                             "method GetDictionaryEnabled"),
    DispatchMethod<&L::SetDictionaryEnabled>("SetDictionaryEnabled", 4, kSetEnabledParams,
                                             "method SetDictionaryEnabled"),
    DispatchMethod<&L::ResetDictionaries>("ResetDictionaries", 6, "method ResetDictionaries"),
    DispatchMethod<&L::MoveDictionary>("MoveDictionary", 7, kMoveParams,
                                       "method MoveDictionary"),
    DispatchMethod<&L::FindDictionary>("FindDictionary", 8, kFindParams,
                                       "method FindDictionary"),
};
using S = ITranslationSettings;
inline constexpr DispatchMember kSettingsMembers[] = {
    DispatchMethod<&S::GetTemplateName>("GetTemplateName", 8, kBstrRetval,
                                        "method GetTemplateName"),
    DispatchMethod<&S::PutTemplateName>("PutTemplateName", 9, kNameParam,
                                        "method PutTemplateName"),
    DispatchMethod<&S::GetDictionaryList>("GetDictionaryList", 15, kListRetval,
                                          "method GetDictionaryList"),
};
using D = ITranslationDocument;
inline constexpr DispatchMember kDocumentMembers[] = {
    DispatchMethod<&D::GetTranslationSettings>("GetTranslationSettings", 5, kSettingsRetval,
                                               "method GetTranslationSettings"),
};

}  // namespace translation_document_table

inline constexpr DispatchInterface kDictionaryListInterface = {
    "IDictionaryList", IID_IDictionaryList, "IDictionaryList Interface",
    translation_document_table::kListMembers};
inline constexpr DispatchInterface kTranslationSettingsInterface = {
    "ITranslationSettings", IID_ITranslationSettings, "ITranslationSettings Interface",
    translation_document_table::kSettingsMembers};
inline constexpr DispatchInterface kTranslationDocumentInterface = {
    "ITranslationDocument", IID_ITranslationDocument, "ITranslationDocument Interface",
    translation_document_table::kDocumentMembers};
