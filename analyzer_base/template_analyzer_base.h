// TemplateAnalyzerBase: what both template analyzers share. It holds the
// analyzer's state, creates the two outside objects every analyzer drives
// (the template store, opened for the client, and its own keyword text
// analysis engine), loads the keyword sets lazily, runs an analysis of a
// text or of a file, writes the chosen template into the client's document
// and gives the default answers of the advice queries.
//
// A derived class supplies AnalyzeText (and usually LoadKeywordSets and
// get_RecommendedTextLength), implements DlgSetup and AdjustDocument, and
// becomes a COM class with ComObject<Derived>; its interface table is
// AnalyzerInterfaces<Derived>(). The base calls its own virtual operations
// where a derived class's replacement must take effect: Initialize calls
// put_DirID, AnalyzeFile calls Analyze and get_RecommendedTextLength,
// EnsureLoaded calls LoadKeywordSets, the reload mark calls ResetEngine.
//
// Every interface member runs in the library's module state and lets no
// exception out. Strings inside are 8-bit ANSI.
#pragma once

#include <span>
#include <string>

#include "analyzer_base/dynamic_array.h"
#include "analyzer_base/template_entry.h"
#include "analyzer_base/template_store.h"
#include "com_frame/com_object.h"
#include "idl/template_analyzer.h"
#include "idl/text_analyzer_engine.h"
#include "platform/com/com_ptr.h"

struct ITranslationSettings;

class TemplateAnalyzerBase : public ComObjectRoot, public IVorlex5TemplateAnalyzer {
 public:
  // The interface table of a derived analyzer class T.
  template <class T>
  static std::span<const ComInterfaceEntry> AnalyzerInterfaces() {
    static constexpr ComInterfaceEntry kEntries[] = {
        ComInterface<T, IVorlex5TemplateAnalyzer>(IID_IVorlex5TemplateAnalyzer),
        ComInterface<T, IDispatch, IVorlex5TemplateAnalyzer>(IID_IDispatch),
    };
    return kEntries;
  }

  // IDispatch, from the library's table of the interface (the full one, or
  // tmplguess's that stops after DefaultTemplate).
  HRESULT GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                        DISPID* rgDispId) override;
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                 VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  // --- Virtual operations, in slot order ---

  // 1. Analyses Source with the engine's loaded sets and sets template_
  // (to default_template_ when it chooses none, with S_FALSE).
  virtual HRESULT AnalyzeText(BSTR Source) = 0;
  // 2. Empties the engine (its Reset) when there is one; S_OK.
  virtual HRESULT ResetEngine();
  // 3. Loads the keyword sets of dir_id_ into the engine; the base loads
  // nothing.
  virtual HRESULT LoadKeywordSets();

  // 4.-15.: the interface members the base implements.
  //
  // Initialize(Client, varDir): a Client other than the current one becomes
  // the client, drops the store and sets DirID from varDir (VT_EMPTY: 0;
  // otherwise the variant's 32-bit value field as a signed number, whatever
  // its type: an omitted VT_ERROR argument gives DISP_E_PARAMNOTFOUND's
  // bits). Then creates the store (if there is none) and opens it for Client,
  // and creates the engine (if there is none). The first failure is the
  // result; a store that fails to open is released again.
  HRESULT Initialize(BSTR Client, VARIANT varDir) override;
  // EnsureLoaded, AnalyzeText, then the document step when the analysis
  // succeeded (S_FALSE included), pDoc is given and template_ is not empty;
  // a failing document step gives E_FAIL and keeps template_.
  HRESULT Analyze(BSTR Source, IUnknown* pDoc) override;
  // kAnalyzerNotInitializedError before Initialize; E_FAIL when the file
  // (a Windows-style path) cannot be read in full (ReadTextFile); otherwise
  // Analyze of its text, which ends at its first zero byte.
  HRESULT AnalyzeFile(BSTR Source, IUnknown* pDoc) override;
  HRESULT get_DirID(LONG* pVal) override;
  // Any value is taken; a new one marks the keyword sets for reloading and
  // empties Template and DefaultTemplate.
  HRESULT put_DirID(LONG newVal) override;
  HRESULT get_Template(BSTR* pVal) override;
  // 0: no limit.
  HRESULT get_RecommendedTextLength(UINT* pVal) override;
  HRESULT get_DefaultTemplate(BSTR* pVal) override;
  // Also becomes Template while Template is empty.
  HRESULT put_DefaultTemplate(BSTR newVal) override;
  // The advice defaults: S_FALSE and an empty string; *p_bDict = 1.
  HRESULT get_NextTemplate(BSTR CurrVal, BSTR* pVal) override;
  HRESULT get_BestAdvice(LONG* p_bDict, BSTR* pVal) override;
  HRESULT get_NextAdvice(LONG bCurrDict, BSTR CurrVal, LONG* p_bDict, BSTR* pVal) override;

  // 16. Releases the engine and the template store.
  virtual ~TemplateAnalyzerBase();

 protected:
  // `table` describes the interface for late-bound callers; it has static
  // storage.
  explicit TemplateAnalyzerBase(const DispatchInterface& table);
  TemplateAnalyzerBase(const TemplateAnalyzerBase&) = delete;  // a COM object
  TemplateAnalyzerBase& operator=(const TemplateAnalyzerBase&) = delete;

  // kAnalyzerNotInitializedError without store or engine; S_OK when the sets
  // of dir_id_ are loaded; E_FAIL while dir_id_ <= 0; else LoadKeywordSets'
  // status, clearing the needs-load flag when it succeeds.
  HRESULT EnsureLoaded();
  // ResetEngine, then the sets must be loaded before the next analysis.
  void MarkForReload();
  // The text of the file at the Windows-style `path`: at most
  // get_RecommendedTextLength bytes (all when 0), opened without sharing
  // (exclusive_file_reader.h). False when it cannot be opened or read in
  // full.
  bool ReadTextFile(const std::string& path, std::string* text);
  // pDoc's translation settings (ITranslationDocument, then
  // GetTranslationSettings); E_FAIL for any failure along the way.
  static HRESULT GetDocumentSettings(IUnknown* pDoc, ComPtr<ITranslationSettings>* settings);
  bool IsInitialized() const { return template_store_ && engine_; }

  // In declaration order, as every analyzer holds them.
  ComPtr<ITemplateStore> template_store_;  // opened for client_name_; may be null
  ComPtr<IVorlex5TextAnalyzerEngine> engine_;  // created once; may be null
  BOOL needs_load_ = TRUE;  // the engine's sets must be (re)loaded
  std::string client_name_;
  LONG dir_id_ = 0;  // usable only when > 0
  std::string template_;
  std::string default_template_;
  CDynamicArray<TemplateEntry> template_entries_;  // the automatic analyzer's

 private:
  HRESULT WriteTemplateToDocument(IUnknown* pDoc);

  const DispatchInterface& table_;
};
