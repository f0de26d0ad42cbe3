/*
 * Feeds the word lists of one direction's templates to the keyword engine and chooses a text's
 * template by the engine's best name tag. LoadKeywordSets prepares the engine and walks the store,
 * passing each item to LoadWordList. AnalyzeText then queries the loaded engine and leaves the
 * answer in template_. The engine, store, direction and default template are members inherited
 * from the base.
 */
#include "semi_analyzer/template_semi_analyzer.h"

#include <string>

#include "com_frame/guarded_call.h"
#include "com_frame/module.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "semi_analyzer/keyword_editor/keyword_editor.h"
#include "semi_analyzer/word_list_stream.h"

TemplateSemiAnalyzer::TemplateSemiAnalyzer()
    : TemplateAnalyzerBase(kTemplateAnalyzerInterface) {}

HRESULT TemplateSemiAnalyzer::LoadKeywordSets() {
  HRESULT hr = engine_->Initialize(dir_id_);
  if (FAILED(hr)) return hr;
  ScopedVariant direction_key;
  direction_key.SetI4(dir_id_);
  ComPtr<ITemplateList> templates;
  hr = template_store_->GetDirection(*direction_key.get(), templates.put());
  if (FAILED(hr)) return hr;
  // A call may succeed and still deliver no object; that counts as a failure here, since the
  // pointer is used next.
  if (!templates) return E_FAIL;
  SHORT count = 0;
  hr = templates->GetTemplateCount(&count);
  if (FAILED(hr)) return hr;
  for (SHORT position = 0; position < count; ++position) {
    ScopedVariant index;
    index.SetI2(position);
    ComPtr<ITemplateItem> item;
    hr = templates->GetTemplate(*index.get(), item.put());
    if (FAILED(hr)) return hr;
    if (!item) return E_FAIL;
    hr = LoadWordList(item.get());
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT TemplateSemiAnalyzer::LoadWordList(ITemplateItem* item) {
  ScopedBstr stream_name(BstrFromAnsi(kWordListStreamName));
  if (stream_name.get() == nullptr) return E_OUTOFMEMORY;
  ComPtr<IUnknown> stream;
  const HRESULT stream_status = item->GetStream(stream_name.get(), stream.put());
  ScopedBstr name;
  // A missing stream or name is answered with S_OK, because any failure returned here would end
  // the loop in LoadKeywordSets and lose the templates after this one.
  if (FAILED(item->GetName(name.out())) || FAILED(stream_status) || !stream) return S_OK;
  std::string words;
  if (!ReadWordListStream(stream.get(), &words)) return S_OK;
  ScopedBstr source(BstrFromAnsi(words));
  if (source.get() == nullptr) return E_OUTOFMEMORY;
  // The engine's interface requires an output for the index; the value is not used, as sets are
  // told apart by name tag.
  LONG set_index = -1;
  return engine_->LoadFromString(source.get(), name.get(), &set_index);
}

HRESULT TemplateSemiAnalyzer::AnalyzeText(BSTR Source) {
  // Set before the engine is asked, so that both early returns leave the default and not the
  // previous text's template.
  template_ = default_template_;
  if (FAILED(engine_->Analyze(Source))) return S_FALSE;
  ScopedBstr best;
  if (FAILED(engine_->get_BestNameTag(best.out()))) return S_FALSE;
  template_ = AnsiFromBstr(best.get());
  return S_OK;
}

HRESULT TemplateSemiAnalyzer::get_RecommendedTextLength(UINT* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  *pVal = kRecommendedTextLength;
  return S_OK;
}

HRESULT TemplateSemiAnalyzer::DlgSetup() {
  LibraryStateScope scope;
  return Guarded([&] {
    RunKeywordEditor(template_store_.get(), dir_id_);
    return S_OK;
  });
}

HRESULT TemplateSemiAnalyzer::AdjustDocument(BSTR Source, IUnknown* pDoc) {
  LibraryStateScope scope;
  return Analyze(Source, pDoc);
}
