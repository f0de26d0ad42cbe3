/*
 * Provides a translation document as one COM object that is at once document, settings and
 * dictionary list, and a reader that copies the content out of any document. A caller goes from
 * document to settings to list, and each step is a QueryInterface on the same object, so all three
 * pointers share one state and one lifetime. The object holds its content twice: the methods work
 * on one copy, and the other keeps the starting state for ResetDictionaries. Creation limits the
 * number of dictionaries so that counts and positions fit a SHORT.
 */
#include "template_store/translation_document.h"

#include <new>
#include <span>
#include <utility>

#include "com_frame/com_creator.h"
#include "com_frame/guarded_call.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch_impl.h"

namespace {

class TranslationDocument
    : public ComObjectRoot,
      public DispatchImpl<ITranslationDocument, kTranslationDocumentInterface>,
      public DispatchImpl<ITranslationSettings, kTranslationSettingsInterface>,
      public DispatchImpl<IDictionaryList, kDictionaryListInterface> {
 public:
  static std::span<const ComInterfaceEntry> Interfaces() {
    using T = TranslationDocument;
    // The three interface bases each bring their own IUnknown and IDispatch, so these two entries
    // name the path through ITranslationDocument. COM identity needs one fixed IUnknown pointer
    // for the object, whichever interface is asked; a query for IDispatch likewise reaches the
    // document's members, not those of the settings or the list.
    static constexpr ComInterfaceEntry kEntries[] = {
        ComInterface<T, IUnknown, ITranslationDocument>(IID_IUnknown),
        ComInterface<T, ITranslationDocument>(IID_ITranslationDocument),
        ComInterface<T, IDispatch, ITranslationDocument>(IID_IDispatch),
        ComInterface<T, ITranslationSettings>(IID_ITranslationSettings),
        ComInterface<T, IDictionaryList>(IID_IDictionaryList),
    };
    return kEntries;
  }

  // Must run before the object is handed out. The copy comes before the move, since `content` no
  // longer holds its value afterwards.
  void SetStartingContent(TranslationDocumentContent content) {
    current_ = content;
    starting_ = std::move(content);
  }

  // ITranslationDocument
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT Reserved4() override { return E_NOTIMPL; }
  HRESULT GetTranslationSettings(ITranslationSettings** ppSettings) override {
    if (ppSettings == nullptr) return E_POINTER;
    // Hands out another interface of this same object. QueryInterface adds a reference, which the
    // caller has to release.
    return QueryInterfaceOfThis(IID_ITranslationSettings, reinterpret_cast<void**>(ppSettings));
  }

  // ITranslationSettings (Reserved1..4 are shared with the document's)
  HRESULT Reserved5() override { return E_NOTIMPL; }
  HRESULT Reserved6() override { return E_NOTIMPL; }
  HRESULT Reserved7() override { return E_NOTIMPL; }
  HRESULT GetTemplateName(BSTR* pVal) override {
    if (pVal == nullptr) return E_POINTER;
    return Guarded([&] { return DeliverAnsiText(current_.template_name, pVal); });
  }
  HRESULT PutTemplateName(BSTR Name) override {
    return Guarded([&] {
      // Changes only the current content; ResetDictionaries does not bring the earlier name back.
      current_.template_name = AnsiFromBstr(Name);
      return S_OK;
    });
  }
  HRESULT Reserved10() override { return E_NOTIMPL; }
  HRESULT Reserved11() override { return E_NOTIMPL; }
  HRESULT Reserved12() override { return E_NOTIMPL; }
  HRESULT Reserved13() override { return E_NOTIMPL; }
  HRESULT Reserved14() override { return E_NOTIMPL; }
  HRESULT GetDictionaryList(IDictionaryList** ppList) override {
    if (ppList == nullptr) return E_POINTER;
    return QueryInterfaceOfThis(IID_IDictionaryList, reinterpret_cast<void**>(ppList));
  }

  // IDictionaryList (Reserved5 is shared with the settings')
  HRESULT GetDictionaryCount(SHORT* pVal) override {
    if (pVal == nullptr) return E_POINTER;
    *pVal = static_cast<SHORT>(current_.dictionaries.size());
    return S_OK;
  }
  HRESULT GetDictionaryName(SHORT Index, BSTR* pVal) override {
    if (pVal == nullptr) return E_POINTER;
    if (!InRange(Index)) return DISP_E_BADINDEX;
    return Guarded([&] { return DeliverAnsiText(current_.dictionaries[Index].name, pVal); });
  }
  HRESULT GetDictionaryEnabled(SHORT Index, LONG* pVal) override {
    if (pVal == nullptr) return E_POINTER;
    // The sign and the upper bound are checked before the index is used, as the vector's
    // operator[] makes no check of its own.
    if (!InRange(Index)) return DISP_E_BADINDEX;
    *pVal = current_.dictionaries[Index].enabled ? 1 : 0;
    return S_OK;
  }
  HRESULT SetDictionaryEnabled(SHORT Index, LONG bEnabled) override {
    if (!InRange(Index)) return DISP_E_BADINDEX;
    // Any nonzero value switches the dictionary on, so both 1 and VARIANT_TRUE (-1) work; the
    // getter always answers 1 or 0.
    current_.dictionaries[Index].enabled = bEnabled != 0;
    return S_OK;
  }
  HRESULT ResetDictionaries() override {
    return Guarded([&] {
      // Restores order and switches together by copying, so the starting list remains for further
      // resets. A list pointer obtained earlier sees the change at once.
      current_.dictionaries = starting_.dictionaries;
      return S_OK;
    });
  }
  HRESULT MoveDictionary(SHORT From, SHORT To) override {
    if (!InRange(From) || !InRange(To)) return DISP_E_BADINDEX;
    auto& list = current_.dictionaries;
    // Taken out first, because erase closes the gap by shifting the later entries down. `To` is
    // the position in the finished list: moving 0 to 2 in A B C D leaves B C D after the erase and
    // gives B C A D. With `To` as the last index the insert is at end(), which is allowed.
    DocumentDictionary moved = std::move(list[From]);
    list.erase(list.begin() + From);
    list.insert(list.begin() + To, std::move(moved));  // no reallocation: size was larger
    return S_OK;
  }
  // A name that is not in the list is no error: the result is S_OK with -1 in *pVal. The
  // comparison is exact, so upper and lower case differ.
  HRESULT FindDictionary(BSTR Name, SHORT* pVal) override {
    if (pVal == nullptr) return E_POINTER;
    return Guarded([&] {
      const std::string name = AnsiFromBstr(Name);
      *pVal = -1;
      for (std::size_t i = 0; i < current_.dictionaries.size(); ++i) {
        if (current_.dictionaries[i].name == name) {
          *pVal = static_cast<SHORT>(i);
          break;
        }
      }
      return S_OK;
    });
  }

 private:
  bool InRange(SHORT index) const {
    return index >= 0 && static_cast<std::size_t>(index) < current_.dictionaries.size();
  }
  // The cast picks one of the three interface bases, each of which declares QueryInterface.
  HRESULT QueryInterfaceOfThis(REFIID iid, void** out) {
    return static_cast<ITranslationDocument*>(this)->QueryInterface(iid, out);
  }

  TranslationDocumentContent starting_;  // what ResetDictionaries returns to
  TranslationDocumentContent current_;
};

}  // namespace

HRESULT CreateTranslationDocument(const TranslationDocumentContent& content,
                                  ITranslationDocument** document) {
  if (document == nullptr) return E_POINTER;
  *document = nullptr;
  // Allows 32767 entries at most, the largest SHORT. No method adds entries later, so the casts of
  // counts and indices to SHORT lose nothing.
  if (content.dictionaries.size() > kMaxDocumentDictionaries) return E_INVALIDARG;
  return Guarded([&] {
    ComPtr<ITranslationDocument> created;
    HRESULT hr = CreateStandaloneObject<TranslationDocument>(nullptr, IID_ITranslationDocument,
                                                             created.put_void());
    if (FAILED(hr)) return hr;
    // Filled while `created` still owns the object: if copying the content throws, the reference
    // is released and *document stays null.
    static_cast<TranslationDocument*>(created.get())->SetStartingContent(content);
    *document = created.Detach();
    return S_OK;
  });
}

HRESULT ReadTranslationDocument(ITranslationDocument* document,
                                TranslationDocumentContent* content) {
  if (document == nullptr || content == nullptr) return E_POINTER;
  return Guarded([&] {
    ComPtr<ITranslationSettings> settings;
    HRESULT hr = document->GetTranslationSettings(settings.put());
    if (FAILED(hr)) return hr;
    // The document may be another implementation, so a success result that comes with a null
    // pointer is also turned into an error.
    if (!settings) return E_POINTER;
    // Everything is collected here and moved to *content at the end, so a failure halfway through
    // the list leaves the caller's value whole.
    TranslationDocumentContent read;
    ScopedBstr text;
    hr = settings->GetTemplateName(text.out());
    if (FAILED(hr)) return hr;
    read.template_name = AnsiFromBstr(text.get());
    ComPtr<IDictionaryList> list;
    hr = settings->GetDictionaryList(list.put());
    if (FAILED(hr)) return hr;
    if (!list) return E_POINTER;
    SHORT count = 0;
    hr = list->GetDictionaryCount(&count);
    if (FAILED(hr)) return hr;
    // A count of zero or below skips the loop and gives an empty list.
    for (SHORT i = 0; i < count; ++i) {
      DocumentDictionary entry;
      hr = list->GetDictionaryName(i, text.out());
      if (FAILED(hr)) return hr;
      entry.name = AnsiFromBstr(text.get());
      LONG enabled = 0;
      hr = list->GetDictionaryEnabled(i, &enabled);
      if (FAILED(hr)) return hr;
      entry.enabled = enabled != 0;
      read.dictionaries.push_back(std::move(entry));
    }
    *content = std::move(read);
    return S_OK;
  });
}
