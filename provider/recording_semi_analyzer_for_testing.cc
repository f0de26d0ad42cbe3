/*
 * Implements a COM analyzer that analyses nothing: it logs Initialize and DlgSetup, remembers
 * DirID and answers the rest with fixed statuses, a fixed length or empty text. Results go out
 * through Deliver and Text, which turn a null pointer into E_POINTER. The object map at the end
 * puts the class under the semi-automatic analyzer's CLSID, so creating that class yields this
 * one.
 */
#include "provider/recording_semi_analyzer_for_testing.h"

#include <cstdlib>
#include <fstream>
#include <span>
#include <string>

#include "com_frame/com_creator.h"
#include "com_frame/com_object.h"
#include "com_frame/server_entry_points.h"
#include "idl/identifiers.h"
#include "idl/template_analyzer.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/dispatch_impl.h"

namespace {

// The temporary stream closes at the end of the statement, so the line is written out before the
// COM call returns and a test can read it at once. If the file cannot be opened, the line is
// dropped silently.
void AppendLog(const std::string& line) {
  const char* path = std::getenv(kAnalyzerLogSetting);
  if (path != nullptr) std::ofstream(path, std::ios::app) << line << '\n';
}

class RecordingSemiAnalyzer
    : public ComObjectRoot,
      public DispatchImpl<IVorlex5TemplateAnalyzer, kTemplateAnalyzerInterface> {
 public:
  // The table is static, so the returned span stays valid after the call.
  static std::span<const ComInterfaceEntry> Interfaces() {
    static constexpr ComInterfaceEntry kEntries[] = {
        ComInterface<RecordingSemiAnalyzer, IVorlex5TemplateAnalyzer>(
            IID_IVorlex5TemplateAnalyzer),
        ComInterface<RecordingSemiAnalyzer, IDispatch, IVorlex5TemplateAnalyzer>(IID_IDispatch),
    };
    return kEntries;
  }

  HRESULT get_DirID(LONG* pVal) override { return Deliver(pVal, direction_); }
  HRESULT put_DirID(LONG newVal) override {
    direction_ = newVal;
    return S_OK;
  }
  HRESULT get_Template(BSTR* pVal) override { return Text(pVal); }
  HRESULT get_RecommendedTextLength(UINT* pVal) override {
    return Deliver(pVal, kRecordingAnalyzerTextLength);
  }
  HRESULT Initialize(BSTR Client, VARIANT varDir) override {
    const std::string client = AnsiFromBstr(Client);
    // Logged before the refusal check, so a refused client leaves a line too. Client "abc" with a
    // VT_I4 of 5 gives "Initialize abc 3 5".
    AppendLog("Initialize " + client + " " + std::to_string(varDir.vt) + " " +
              std::to_string(varDir.lVal));
    return client == kRefusedClient ? E_FAIL : S_OK;
  }
  HRESULT Analyze(BSTR, IUnknown*) override { return S_FALSE; }
  HRESULT AnalyzeFile(BSTR, IUnknown*) override { return S_FALSE; }
  HRESULT DlgSetup() override {
    AppendLog("DlgSetup");
    return S_OK;
  }
  HRESULT AdjustDocument(BSTR, IUnknown*) override { return S_FALSE; }
  HRESULT get_DefaultTemplate(BSTR* pVal) override { return Text(pVal); }
  HRESULT put_DefaultTemplate(BSTR) override { return S_OK; }
  // S_FALSE is a success code: FAILED() does not catch it, and the caller still receives a string.
  HRESULT get_NextTemplate(BSTR, BSTR* pVal) override { return Text(pVal, S_FALSE); }
  HRESULT get_BestAdvice(LONG* p_bDict, BSTR* pVal) override {
    // Checked before Text looks at pVal, so a null pVal gives E_POINTER with *p_bDict already set
    // to 0.
    if (p_bDict == nullptr) return E_POINTER;
    *p_bDict = 0;
    return Text(pVal, S_FALSE);
  }
  HRESULT get_NextAdvice(LONG, BSTR, LONG* p_bDict, BSTR* pVal) override {
    return get_BestAdvice(p_bDict, pVal);
  }

 private:
  template <class T, class V>
  static HRESULT Deliver(T* out, V value) {
    if (out == nullptr) return E_POINTER;
    *out = value;
    return S_OK;
  }
  static HRESULT Text(BSTR* out, HRESULT status = S_OK) {
    if (out == nullptr) return E_POINTER;
    return DeliverAnsiText("", out, status);
  }

  // Changed only by put_DirID; the direction passed to Initialize is logged but not stored here.
  LONG direction_ = 0;
};

constexpr ObjectMapEntry kObjects[] = {
    MakeObjectEntry<RecordingSemiAnalyzer>(
        CLSID_Vorlex5TemplateSemiAnalyzer,
        {"Vorlex5.TemplateSemiAnalyzer.1", "Vorlex5.TemplateSemiAnalyzer",
         "RecordingSemiAnalyzer Class"},
        nullptr),
};
constexpr ComponentDefinition kComponent = {kObjects};

}  // namespace

VORLEX_COMPONENT(kComponent)
