/*
 * Carries a client's call from text to chosen template. Initialize obtains the store and the
 * engine, and until both exist an analysis is refused. Analyze then loads the keyword sets if they
 * are due, lets the derived class pick template_ and passes that name to the document; AnalyzeFile
 * turns a file into text and joins the same path. The needs_load_ flag links the settings to the
 * analysis: a new DirID raises it, and a successful load lowers it.
 */
#include "analyzer_base/template_analyzer_base.h"

#include <cstring>
#include <new>

#include "analyzer_base/exclusive_file_reader.h"
#include "analyzer_base/translation_document.h"
#include "com_frame/guarded_call.h"
#include "com_frame/module.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/dispatch_invoke.h"
#include "platform/com/scoped_variant.h"
#include "platform/fs/host_path.h"

namespace {

// The advice defaults: no value, *p_bDict (when asked for) 1.
HRESULT NoAdvice(LONG* p_bDict, BSTR* pVal) {
  if (pVal == nullptr) return E_POINTER;
  BSTR empty = BstrFromAnsi("");
  if (empty == nullptr) return E_OUTOFMEMORY;
  // The outputs are written only after the allocation has succeeded, so a failing call leaves both
  // as they were.
  if (p_bDict != nullptr) *p_bDict = 1;
  *pVal = empty;
  return S_FALSE;
}

// The variant's value field as a signed 32-bit number, whatever its type.
LONG ValueFieldBits(const VARIANT& variant) {
  LONG value;
  // The bytes are copied without conversion: a VT_R4 variant holding 1.0 gives 1065353216, not 1.
  std::memcpy(&value, &variant.lVal, sizeof value);
  return value;
}

}  // namespace

TemplateAnalyzerBase::TemplateAnalyzerBase(const DispatchInterface& table) : table_(table) {}

TemplateAnalyzerBase::~TemplateAnalyzerBase() {
  engine_.reset();
  template_store_.reset();
}

HRESULT TemplateAnalyzerBase::GetTypeInfoCount(UINT* pctinfo) {
  LibraryStateScope scope;
  if (pctinfo == nullptr) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT TemplateAnalyzerBase::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  LibraryStateScope scope;
  if (ppTInfo != nullptr) *ppTInfo = nullptr;
  return E_NOTIMPL;
}

HRESULT TemplateAnalyzerBase::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                            DISPID* rgDispId) {
  LibraryStateScope scope;
  return DispatchGetIDsOfNames(table_, riid, rgszNames, cNames, rgDispId);
}

HRESULT TemplateAnalyzerBase::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                     EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  LibraryStateScope scope;
  // IDispatch is reached through the analyzer interface, the same path that the IID_IDispatch
  // entry of AnalyzerInterfaces takes.
  return DispatchInvoke(table_, static_cast<IDispatch*>(static_cast<IVorlex5TemplateAnalyzer*>(this)),
                        dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo,
                        puArgErr);
}

HRESULT TemplateAnalyzerBase::ResetEngine() {
  // The engine can still be null here, because put_DirID may run before Initialize has created it.
  if (engine_) engine_->Reset();
  return S_OK;
}

// Success with nothing loaded lets EnsureLoaded clear its flag for a derived class that needs no
// sets.
HRESULT TemplateAnalyzerBase::LoadKeywordSets() { return S_OK; }

// Emptying happens at once but loading waits for EnsureLoaded, so several changes in a row cost
// one load.
void TemplateAnalyzerBase::MarkForReload() {
  ResetEngine();
  needs_load_ = TRUE;
}

HRESULT TemplateAnalyzerBase::Initialize(BSTR Client, VARIANT varDir) {
  LibraryStateScope scope;
  return Guarded([&] {
    std::string client = AnsiFromBstr(Client);
    // For an unchanged client varDir is ignored. The name is stored before the objects are
    // created, so a repeated call after a failure skips this block, keeps DirID and tries again
    // for whatever is still null.
    if (client != client_name_) {
      client_name_ = std::move(client);
      template_store_.reset();
      put_DirID(varDir.vt == VT_EMPTY ? 0 : ValueFieldBits(varDir));
    }
    if (!template_store_) {
      // The store stays in a local pointer until OpenClient succeeds. IsInitialized tests only for
      // null, so a store that is not open must not reach template_store_.
      ComPtr<ITemplateStore> store;
      HRESULT hr = CoCreateInstance(CLSID_Vorlex5TemplateStore, nullptr, CLSCTX_ALL,
                                    IID_ITemplateStore, store.put_void());
      if (FAILED(hr)) return hr;
      ScopedVariant missing = ScopedVariant::Missing();
      hr = store->OpenClient(Client, *missing.get());
      if (FAILED(hr)) return hr;
      template_store_ = std::move(store);
    }
    // The engine outlives a change of client. If its creation fails, the opened store is kept and
    // the next call has only the engine left to create.
    if (!engine_) {
      const HRESULT hr = CoCreateInstance(CLSID_Vorlex5TextAnalyzerEngine, nullptr, CLSCTX_ALL,
                                          IID_IVorlex5TextAnalyzerEngine, engine_.put_void());
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  });
}

HRESULT TemplateAnalyzerBase::EnsureLoaded() {
  if (!IsInitialized()) return kAnalyzerNotInitializedError;
  if (!needs_load_) return S_OK;
  // A DirID of 0 or less is refused only when a load is due. Since put_DirID raises the flag for
  // every new value, going from 5 to 0 makes the next analysis fail here.
  if (dir_id_ <= 0) return E_FAIL;
  const HRESULT hr = LoadKeywordSets();
  // After a failed load the flag stays set, so the next analysis tries again.
  if (SUCCEEDED(hr)) needs_load_ = FALSE;
  return hr;
}

HRESULT TemplateAnalyzerBase::Analyze(BSTR Source, IUnknown* pDoc) {
  LibraryStateScope scope;
  return Guarded([&] {
    HRESULT status = EnsureLoaded();
    if (SUCCEEDED(status)) status = AnalyzeText(Source);
    if (SUCCEEDED(status) && pDoc != nullptr && !template_.empty()) {
      if (FAILED(WriteTemplateToDocument(pDoc))) return E_FAIL;
    }
    // The analysis status is returned unchanged, so the caller can still tell S_FALSE, the default
    // template, from S_OK.
    return status;
  });
}

HRESULT TemplateAnalyzerBase::GetDocumentSettings(IUnknown* pDoc,
                                                  ComPtr<ITranslationSettings>* settings) {
  if (pDoc == nullptr) return E_FAIL;
  ComPtr<ITranslationDocument> document;
  // The pointer is tested as well as the result, because the next step calls through it.
  if (FAILED(pDoc->QueryInterface(IID_ITranslationDocument, document.put_void())) || !document) {
    return E_FAIL;
  }
  if (FAILED(document->GetTranslationSettings(settings->put())) || !*settings) return E_FAIL;
  return S_OK;
}

HRESULT TemplateAnalyzerBase::WriteTemplateToDocument(IUnknown* pDoc) {
  ComPtr<ITranslationSettings> settings;
  if (FAILED(GetDocumentSettings(pDoc, &settings))) return E_FAIL;
  ScopedBstr name(BstrFromAnsi(template_));
  if (name.get() == nullptr) return E_OUTOFMEMORY;
  return FAILED(settings->PutTemplateName(name.get())) ? E_FAIL : S_OK;
}

bool TemplateAnalyzerBase::ReadTextFile(const std::string& path, std::string* text) {
  UINT limit = 0;
  // The call is virtual, so a derived class sets the limit: with 1000, a file of 5000 bytes gives
  // its first 1000. If the query fails, the whole file is read.
  if (FAILED(get_RecommendedTextLength(&limit))) limit = 0;
  return ReadFileExclusively(HostPath(path), limit, text);
}

HRESULT TemplateAnalyzerBase::AnalyzeFile(BSTR Source, IUnknown* pDoc) {
  LibraryStateScope scope;
  return Guarded([&] {
    // Checked before the file is opened, so an uninitialised analyzer reports that state even when
    // the file is missing too.
    if (!IsInitialized()) return kAnalyzerNotInitializedError;
    std::string text;
    if (!ReadTextFile(AnsiFromBstr(Source), &text)) return E_FAIL;
    // The length limit has already been applied, so the cut can only shorten the text further: the
    // bytes a, b, zero, c become "ab".
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    ScopedBstr source(BstrFromAnsi(text));
    if (source.get() == nullptr) return E_OUTOFMEMORY;
    return Analyze(source.get(), pDoc);
  });
}

HRESULT TemplateAnalyzerBase::get_DirID(LONG* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  *pVal = dir_id_;
  return S_OK;
}

HRESULT TemplateAnalyzerBase::put_DirID(LONG newVal) {
  LibraryStateScope scope;
  // Putting the current value again keeps the loaded sets and both templates.
  if (newVal == dir_id_) return S_OK;
  // This runs before dir_id_ changes, so a replaced ResetEngine still sees the old value. Going
  // from 3 to 7 and back to 3 still causes a reload, since the flag remains set.
  MarkForReload();
  dir_id_ = newVal;
  template_.clear();
  // A default template therefore has to be put after the DirID it is meant for.
  default_template_.clear();
  return S_OK;
}

HRESULT TemplateAnalyzerBase::get_Template(BSTR* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  return DeliverAnsiText(template_, pVal);
}

HRESULT TemplateAnalyzerBase::get_RecommendedTextLength(UINT* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  *pVal = 0;
  return S_OK;
}

HRESULT TemplateAnalyzerBase::get_DefaultTemplate(BSTR* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  return DeliverAnsiText(default_template_, pVal);
}

HRESULT TemplateAnalyzerBase::put_DefaultTemplate(BSTR newVal) {
  LibraryStateScope scope;
  return Guarded([&] {
    default_template_ = AnsiFromBstr(newVal);
    // With both empty, putting "a" sets both. Putting "b" next changes only DefaultTemplate, and
    // Template stays "a" until an analysis or a new DirID changes it.
    if (template_.empty()) template_ = default_template_;
    return S_OK;
  });
}

HRESULT TemplateAnalyzerBase::get_NextTemplate(BSTR, BSTR* pVal) {
  LibraryStateScope scope;
  return NoAdvice(nullptr, pVal);
}

HRESULT TemplateAnalyzerBase::get_BestAdvice(LONG* p_bDict, BSTR* pVal) {
  LibraryStateScope scope;
  // NoAdvice accepts a null p_bDict for the sake of get_NextTemplate, which has no such output, so
  // the queries that require it test it themselves.
  if (p_bDict == nullptr) return E_POINTER;
  return NoAdvice(p_bDict, pVal);
}

HRESULT TemplateAnalyzerBase::get_NextAdvice(LONG, BSTR, LONG* p_bDict, BSTR* pVal) {
  LibraryStateScope scope;
  if (p_bDict == nullptr) return E_POINTER;
  return NoAdvice(p_bDict, pVal);
}
