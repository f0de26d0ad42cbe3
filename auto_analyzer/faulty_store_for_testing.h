// A template store that passes every call on to a real one, except that the
// test can make one GetDirection call fail, or have the lists it hands out
// answer GetTemplate with S_OK and no template, or give every direction a
// folder name of its choice; for the analyzer's failure
// paths, which the real store never takes.
#pragma once

#include "analyzer_base/template_store.h"
#include "com_frame/com_object.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch_impl.h"

class NullItemList : public ComObjectRoot,
                     public DispatchImpl<ITemplateList, kTemplateListInterface> {
 public:
  static std::span<const ComInterfaceEntry> Interfaces() {
    static constexpr ComInterfaceEntry kEntries[] = {
        ComInterface<NullItemList, ITemplateList>(IID_ITemplateList),
        ComInterface<NullItemList, IDispatch, ITemplateList>(IID_IDispatch),
    };
    return kEntries;
  }
  HRESULT GetTemplateCount(SHORT* pVal) override { return inner->GetTemplateCount(pVal); }
  HRESULT GetTemplate(VARIANT, ITemplateItem** ppItem) override {
    *ppItem = nullptr;
    return S_OK;
  }

  ComPtr<ITemplateList> inner;
};

class FaultyStore : public ComObjectRoot,
                    public DispatchImpl<ITemplateStore, kTemplateStoreInterface> {
 public:
  static std::span<const ComInterfaceEntry> Interfaces() {
    static constexpr ComInterfaceEntry kEntries[] = {
        ComInterface<FaultyStore, ITemplateStore>(IID_ITemplateStore),
        ComInterface<FaultyStore, IDispatch, ITemplateStore>(IID_IDispatch),
    };
    return kEntries;
  }

  HRESULT OpenClient(BSTR Client, VARIANT varOptional) override {
    return inner->OpenClient(Client, varOptional);
  }
  HRESULT GetDirectionCount(SHORT* pVal) override { return inner->GetDirectionCount(pVal); }
  HRESULT GetDirectionId(SHORT Index, LONG* pVal) override {
    return inner->GetDirectionId(Index, pVal);
  }
  HRESULT GetDirectionName(VARIANT varIndex, BSTR* pVal) override {
    return inner->GetDirectionName(varIndex, pVal);
  }
  HRESULT GetDirection(VARIANT varKey, ITemplateList** ppList) override {
    if (++direction_calls == failing_direction_call) return kStoreIoError;
    if (direction_calls != null_items_call) return inner->GetDirection(varKey, ppList);
    auto list = ComPtr<ComObject<NullItemList>>(new ComObject<NullItemList>());
    const HRESULT hr = inner->GetDirection(varKey, list->inner.put());
    if (FAILED(hr)) return hr;
    *ppList = list.Detach();
    return S_OK;
  }
  HRESULT GetDirectionFolder(VARIANT varDir, BSTR* pVal) override {
    if (folder_name != nullptr) {
      *pVal = BstrFromAnsi(folder_name);
      return S_OK;
    }
    return inner->GetDirectionFolder(varDir, pVal);
  }
  HRESULT Reserved4() override { return E_NOTIMPL; }
  HRESULT Reserved6() override { return E_NOTIMPL; }
  HRESULT Reserved7() override { return E_NOTIMPL; }
  HRESULT Reserved8() override { return E_NOTIMPL; }
  HRESULT Reserved9() override { return E_NOTIMPL; }
  HRESULT Reserved11() override { return E_NOTIMPL; }
  HRESULT Reserved12() override { return E_NOTIMPL; }
  HRESULT Reserved13() override { return E_NOTIMPL; }
  HRESULT Reserved14() override { return E_NOTIMPL; }
  HRESULT Reserved15() override { return E_NOTIMPL; }
  HRESULT Reserved16() override { return E_NOTIMPL; }
  HRESULT Reserved17() override { return E_NOTIMPL; }
  HRESULT Reserved18() override { return E_NOTIMPL; }
  HRESULT Reserved19() override { return E_NOTIMPL; }
  HRESULT Reserved20() override { return E_NOTIMPL; }
  HRESULT Reserved21() override { return E_NOTIMPL; }
  HRESULT Reserved22() override { return E_NOTIMPL; }
  HRESULT Reserved23() override { return E_NOTIMPL; }
  HRESULT Reserved24() override { return E_NOTIMPL; }
  HRESULT Reserved25() override { return E_NOTIMPL; }

  ComPtr<ITemplateStore> inner;
  int direction_calls = 0;
  int failing_direction_call = 0;  // 1-based; 0: none fails
  const char* folder_name = nullptr;  // the folder every direction has; null: the real one
  int null_items_call = 0;         // 1-based; 0: every list is the real one
};
