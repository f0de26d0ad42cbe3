// The template store's interfaces: ITemplateStore (the product's
// directions), ITemplateList (one direction's templates) and ITemplateItem
// (one template: its name, its ordered dictionary names and its named
// streams). All three are dual interfaces; their slots after IDispatch's are
// numbered from 1, and the dispatch identifier of a member is its slot
// number. Slots the system never calls are held by Reserved* methods that
// answer E_NOTIMPL, so that the members keep their positions.
//
// Strings cross as BSTRs (UTF-16; 8-bit ANSI inside the store); a null BSTR
// argument is the empty string; results are new strings or new references
// that the caller owns. Out-values are written only on success.
//
// Results: S_OK; S_FALSE from GetStream when the template has no stream of
// that name (*ppStream null); E_POINTER for a null out-pointer;
// E_INVALIDARG for a variant of a type the member does not take;
// DISP_E_BADINDEX for a position out of range; the kStore* codes below.
#pragma once

#include "platform/com/dispatch_binding.h"
#include "platform/com/unknown.h"

// {0D0E4149-49F7-45A2-AFDA-42A2E0FD972E}
DEFINE_GUID(CLSID_Vorlex5TemplateStore, 0x0D0E4149, 0x49F7, 0x45A2,
            0xAF, 0xDA, 0x42, 0xA2, 0xE0, 0xFD, 0x97, 0x2E);
// {72B10C26-1402-484A-B0BC-F90657759B5C}
DEFINE_GUID(IID_ITemplateStore, 0x72B10C26, 0x1402, 0x484A,
            0xB0, 0xBC, 0xF9, 0x06, 0x57, 0x75, 0x9B, 0x5C);
// {05AAF738-B16C-48FD-87CB-27FCBBDAA54D}
DEFINE_GUID(IID_ITemplateList, 0x05AAF738, 0xB16C, 0x48FD,
            0x87, 0xCB, 0x27, 0xFC, 0xBB, 0xDA, 0xA5, 0x4D);
// {B6FC9427-E9D4-44C4-9BCE-B7DB6E766EBD}
DEFINE_GUID(IID_ITemplateItem, 0xB6FC9427, 0xE9D4, 0x44C4,
            0x9B, 0xCE, 0xB7, 0xDB, 0x6E, 0x76, 0x6E, 0xBD);
// {13715F8E-ACDE-44E3-99BD-9EC0AE85ADB5}
DEFINE_GUID(LIBID_TMPLSTORELib, 0x13715F8E, 0xACDE, 0x44E3,
            0x99, 0xBD, 0x9E, 0xC0, 0xAE, 0x85, 0xAD, 0xB5);

inline constexpr char kTemplateStoreProgId[] = "Vorlex5.TemplateStore.1";
inline constexpr char kTemplateStoreIndependentProgId[] = "Vorlex5.TemplateStore";

// A member other than OpenClient called before a successful OpenClient.
constexpr HRESULT kStoreNotOpenError = MakeHresult(0x80041001);
// GetDirection or GetDirectionFolder for a direction the store does not know.
constexpr HRESULT kStoreUnknownDirectionError = MakeHresult(0x80041002);
// The store's database exists but is damaged or is not a template store; it
// is not written.
constexpr HRESULT kStoreDamagedError = MakeHresult(0x80041003);
// The database could not be read or written (locked, read-only, full).
constexpr HRESULT kStoreIoError = MakeHresult(0x80041004);

struct ITemplateList;
struct ITemplateItem;

// One template of a direction.
struct ITemplateItem : IDispatch {
  // 1: the template's name.
  virtual HRESULT GetName(BSTR* pVal) = 0;
  virtual HRESULT Reserved2() = 0;
  // 3: the number of dictionaries the template lists.
  virtual HRESULT GetDictionaryCount(SHORT* pVal) = 0;
  // 4: the dictionary at 0-based Index; position 0 is the most important.
  virtual HRESULT GetDictionaryName(SHORT Index, BSTR* pVal) = 0;
  virtual HRESULT Reserved5() = 0;
  virtual HRESULT Reserved6() = 0;
  virtual HRESULT Reserved7() = 0;
  virtual HRESULT Reserved8() = 0;
  virtual HRESULT Reserved9() = 0;
  virtual HRESULT Reserved10() = 0;
  virtual HRESULT Reserved11() = 0;
  virtual HRESULT Reserved12() = 0;
  virtual HRESULT Reserved13() = 0;
  virtual HRESULT Reserved14() = 0;
  // 15: a new memory stream (answering IStream) holding a copy of the named
  // stream, positioned at its start; S_FALSE and null when there is none.
  virtual HRESULT GetStream(BSTR Name, IUnknown** ppStream) = 0;
  // 16: stores the whole content of pStream (which must answer IStream,
  // else E_NOINTERFACE), read from its start, as the named stream, in one
  // transaction; the caller's stream is not kept. Stream names compare
  // exactly (case counts); an empty name gives E_INVALIDARG.
  virtual HRESULT PutStream(BSTR Name, IUnknown* pStream) = 0;
};

// One direction's templates, in the store's order.
struct ITemplateList : IDispatch {
  // 1: the number of templates.
  virtual HRESULT GetTemplateCount(SHORT* pVal) = 0;
  // 2: the template at the 0-based position held by a VT_I2 (or VT_I4)
  // variant.
  virtual HRESULT GetTemplate(VARIANT varIndex, ITemplateItem** ppItem) = 0;
};

// The product's directions.
struct ITemplateStore : IDispatch {
  // 1: serves Client from now on: reads the whole database (a missing one
  // is an empty store; a damaged one gives kStoreDamagedError and the store
  // stays as it was). Lists and items handed out earlier keep the content
  // they were made from. varOptional is not used (a missing optional
  // argument, VT_ERROR, is the usual value).
  virtual HRESULT OpenClient(BSTR Client, VARIANT varOptional) = 0;
  // 2: the number of directions.
  virtual HRESULT GetDirectionCount(SHORT* pVal) = 0;
  // 3: the DirID of the direction at a 0-based position.
  virtual HRESULT GetDirectionId(SHORT Index, LONG* pVal) = 0;
  virtual HRESULT Reserved4() = 0;
  // 5: the display name of the direction at the position held by a VT_I2
  // (or VT_I4) variant.
  virtual HRESULT GetDirectionName(VARIANT varIndex, BSTR* pVal) = 0;
  virtual HRESULT Reserved6() = 0;
  virtual HRESULT Reserved7() = 0;
  virtual HRESULT Reserved8() = 0;
  virtual HRESULT Reserved9() = 0;
  // 10: the direction named by a VT_I4 DirID or a VT_I2 position (either
  // possibly by reference); kStoreUnknownDirectionError when there is none.
  virtual HRESULT GetDirection(VARIANT varKey, ITemplateList** ppList) = 0;
  virtual HRESULT Reserved11() = 0;
  virtual HRESULT Reserved12() = 0;
  virtual HRESULT Reserved13() = 0;
  virtual HRESULT Reserved14() = 0;
  virtual HRESULT Reserved15() = 0;
  virtual HRESULT Reserved16() = 0;
  virtual HRESULT Reserved17() = 0;
  virtual HRESULT Reserved18() = 0;
  virtual HRESULT Reserved19() = 0;
  virtual HRESULT Reserved20() = 0;
  virtual HRESULT Reserved21() = 0;
  virtual HRESULT Reserved22() = 0;
  virtual HRESULT Reserved23() = 0;
  virtual HRESULT Reserved24() = 0;
  virtual HRESULT Reserved25() = 0;
  // 26: the folder name (below the product's data folder) of the direction
  // named by varDir: a VT_I4 DirID, or the variant a client passed to an
  // analyzer's Initialize (any integer type, by value or by reference, is
  // taken as a DirID; a VT_BSTR is taken as a DirID in decimal text).
  // VT_EMPTY, VT_ERROR, VT_NULL: S_FALSE and a null string. An unknown
  // direction: kStoreUnknownDirectionError.
  virtual HRESULT GetDirectionFolder(VARIANT varDir, BSTR* pVal) = 0;
};

namespace template_store_table {

inline constexpr DispatchParam kBstrRetval[] = {{"pVal", VT_BSTR, kParamOut | kParamRetval}};
inline constexpr DispatchParam kShortRetval[] = {{"pVal", VT_I2, kParamOut | kParamRetval}};
inline constexpr DispatchParam kGetDictionaryNameParams[] = {
    {"Index", VT_I2, kParamIn}, {"pVal", VT_BSTR, kParamOut | kParamRetval}};
inline constexpr DispatchParam kGetStreamParams[] = {
    {"Name", VT_BSTR, kParamIn}, {"ppStream", VT_UNKNOWN, kParamOut | kParamRetval}};
inline constexpr DispatchParam kPutStreamParams[] = {{"Name", VT_BSTR, kParamIn},
                                                     {"pStream", VT_UNKNOWN, kParamIn}};
inline constexpr DispatchParam kGetTemplateParams[] = {
    {"varIndex", VT_VARIANT, kParamIn}, {"ppItem", VT_DISPATCH, kParamOut | kParamRetval}};
inline constexpr DispatchParam kOpenClientParams[] = {
    {"Client", VT_BSTR, kParamIn}, {"varOptional", VT_VARIANT, kParamIn | kParamOptional}};
inline constexpr DispatchParam kGetDirectionIdParams[] = {
    {"Index", VT_I2, kParamIn}, {"pVal", VT_I4, kParamOut | kParamRetval}};
inline constexpr DispatchParam kVariantToBstrRetval[] = {
    {"var", VT_VARIANT, kParamIn}, {"pVal", VT_BSTR, kParamOut | kParamRetval}};
inline constexpr DispatchParam kGetDirectionParams[] = {
    {"varKey", VT_VARIANT, kParamIn}, {"ppList", VT_DISPATCH, kParamOut | kParamRetval}};

inline constexpr DispatchMember kItemMembers[] = {
    DispatchMethod<&ITemplateItem::GetName>("GetName", 1, kBstrRetval, "method GetName"),
    DispatchMethod<&ITemplateItem::GetDictionaryCount>("GetDictionaryCount", 3, kShortRetval,
                                                       "method GetDictionaryCount"),
    DispatchMethod<&ITemplateItem::GetDictionaryName>(
        "GetDictionaryName", 4, kGetDictionaryNameParams, "method GetDictionaryName"),
    DispatchMethod<&ITemplateItem::GetStream>("GetStream", 15, kGetStreamParams,
                                              "method GetStream"),
    DispatchMethod<&ITemplateItem::PutStream>("PutStream", 16, kPutStreamParams,
                                              "method PutStream"),
};
inline constexpr DispatchMember kListMembers[] = {
    DispatchMethod<&ITemplateList::GetTemplateCount>("GetTemplateCount", 1, kShortRetval,
                                                     "method GetTemplateCount"),
    DispatchMethod<&ITemplateList::GetTemplate>("GetTemplate", 2, kGetTemplateParams,
                                                "method GetTemplate"),
};
inline constexpr DispatchMember kStoreMembers[] = {
    DispatchMethod<&ITemplateStore::OpenClient>("OpenClient", 1, kOpenClientParams,
                                                "method OpenClient"),
    DispatchMethod<&ITemplateStore::GetDirectionCount>("GetDirectionCount", 2, kShortRetval,
                                                       "method GetDirectionCount"),
    DispatchMethod<&ITemplateStore::GetDirectionId>("GetDirectionId", 3, kGetDirectionIdParams,
                                                    "method GetDirectionId"),
    DispatchMethod<&ITemplateStore::GetDirectionName>("GetDirectionName", 5, kVariantToBstrRetval,
                                                      "method GetDirectionName"),
    DispatchMethod<&ITemplateStore::GetDirection>("GetDirection", 10, kGetDirectionParams,
                                                  "method GetDirection"),
    DispatchMethod<&ITemplateStore::GetDirectionFolder>(
        "GetDirectionFolder", 26, kVariantToBstrRetval, "method GetDirectionFolder"),
};

}  // namespace template_store_table

inline constexpr DispatchInterface kTemplateItemInterface = {"ITemplateItem", IID_ITemplateItem,
                                                             "ITemplateItem Interface",
                                                             template_store_table::kItemMembers};
inline constexpr DispatchInterface kTemplateListInterface = {"ITemplateList", IID_ITemplateList,
                                                             "ITemplateList Interface",
                                                             template_store_table::kListMembers};
inline constexpr DispatchInterface kTemplateStoreInterface = {"ITemplateStore", IID_ITemplateStore,
                                                              "ITemplateStore Interface",
                                                              template_store_table::kStoreMembers};
