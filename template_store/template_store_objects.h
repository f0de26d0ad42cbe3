// The store's COM classes. TemplateStore is the creatable class; it reads
// the whole database at OpenClient, and its directions (TemplateList) and
// templates (TemplateItem) answer from that content. PutStream writes the
// database at once and updates the content; other changes to the database
// are seen at the next OpenClient. Each member runs in the library's
// module state and lets no exception out.
#pragma once

#include <cstddef>
#include <span>

#include "analyzer_base/template_store.h"
#include "com_frame/com_object.h"
#include "platform/com/dispatch_impl.h"
#include "template_store/opened_store.h"

class TemplateItem : public ComObjectRoot,
                     public DispatchImpl<ITemplateItem, kTemplateItemInterface> {
 public:
  static std::span<const ComInterfaceEntry> Interfaces();
  // A new item (reference count 1) in *item.
  static HRESULT Create(SharedStore store, std::size_t direction, std::size_t position,
                        ITemplateItem** item);

  HRESULT GetName(BSTR* pVal) override;
  HRESULT GetDictionaryCount(SHORT* pVal) override;
  HRESULT GetDictionaryName(SHORT Index, BSTR* pVal) override;
  HRESULT GetStream(BSTR Name, IUnknown** ppStream) override;
  HRESULT PutStream(BSTR Name, IUnknown* pStream) override;
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved5() override { return E_NOTIMPL; }
  HRESULT Reserved6() override { return E_NOTIMPL; }
  HRESULT Reserved7() override { return E_NOTIMPL; }
  HRESULT Reserved8() override { return E_NOTIMPL; }
  HRESULT Reserved9() override { return E_NOTIMPL; }
  HRESULT Reserved10() override { return E_NOTIMPL; }
  HRESULT Reserved11() override { return E_NOTIMPL; }
  HRESULT Reserved12() override { return E_NOTIMPL; }
  HRESULT Reserved13() override { return E_NOTIMPL; }
  HRESULT Reserved14() override { return E_NOTIMPL; }

 private:
  SharedStore store_;
  std::size_t direction_ = 0;  // index into store_->content.directions
  std::size_t position_ = 0;   // index into that direction's templates
};

class TemplateList : public ComObjectRoot,
                     public DispatchImpl<ITemplateList, kTemplateListInterface> {
 public:
  static std::span<const ComInterfaceEntry> Interfaces();
  static HRESULT Create(SharedStore store, std::size_t direction, ITemplateList** list);

  HRESULT GetTemplateCount(SHORT* pVal) override;
  HRESULT GetTemplate(VARIANT varIndex, ITemplateItem** ppItem) override;

 private:
  SharedStore store_;
  std::size_t direction_ = 0;
};

class TemplateStore : public ComObjectRoot,
                      public DispatchImpl<ITemplateStore, kTemplateStoreInterface> {
 public:
  static std::span<const ComInterfaceEntry> Interfaces();

  HRESULT OpenClient(BSTR Client, VARIANT varOptional) override;
  HRESULT GetDirectionCount(SHORT* pVal) override;
  HRESULT GetDirectionId(SHORT Index, LONG* pVal) override;
  HRESULT GetDirectionName(VARIANT varIndex, BSTR* pVal) override;
  HRESULT GetDirection(VARIANT varKey, ITemplateList** ppList) override;
  HRESULT GetDirectionFolder(VARIANT varDir, BSTR* pVal) override;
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

 private:
  // The direction of DirID `dir_id`, as an index; false when there is none.
  bool FindDirection(LONG dir_id, std::size_t* index) const;

  std::mutex mutex_;   // guards store_
  SharedStore store_;  // null until an OpenClient succeeds
};
