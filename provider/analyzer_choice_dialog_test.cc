// The choice dialog's logic through a scripted view and an in-process
// provider whose availability answers and analyzer each test sets.
#include "provider/analyzer_choice_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/dispatch_impl.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/module_state.h"
#include "provider/analyzer_choice_resource.h"

namespace {

// Counts its references and records the calls the settings button makes.
class FakeAnalyzer final
    : public DispatchImpl<IVorlex5TemplateAnalyzer, kTemplateAnalyzerInterface> {
 public:
  HRESULT initialize_result = S_OK;
  // Starts at 0 because the object is a member of FakeProvider and not created by a caller.
  // GetAnalyzer adds one reference and the dialog's release takes it away, so a balanced run ends
  // at 0 again.
  int references = 0;
  std::vector<std::string> calls;

  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references; }
  // Does not delete at 0, since the memory belongs to the provider on the test's stack.
  ULONG Release() override { return --references; }

  HRESULT get_DirID(LONG*) override { return E_NOTIMPL; }
  HRESULT put_DirID(LONG) override { return E_NOTIMPL; }
  HRESULT get_Template(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_RecommendedTextLength(UINT*) override { return E_NOTIMPL; }
  // Writes the client, the variant's type and its integer into one line, such as "Initialize
  // client vt=3 dir=0". The call is recorded before the result is returned, so a failing
  // Initialize is visible too.
  HRESULT Initialize(BSTR Client, VARIANT varDir) override {
    calls.push_back("Initialize " + AnsiFromBstr(Client) + " vt=" + std::to_string(varDir.vt) +
                    " dir=" + std::to_string(varDir.lVal));
    return initialize_result;
  }
  HRESULT Analyze(BSTR, IUnknown*) override { return E_NOTIMPL; }
  HRESULT AnalyzeFile(BSTR, IUnknown*) override { return E_NOTIMPL; }
  HRESULT DlgSetup() override {
    calls.push_back("DlgSetup");
    return S_OK;
  }
  HRESULT AdjustDocument(BSTR, IUnknown*) override { return E_NOTIMPL; }
  HRESULT get_DefaultTemplate(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_DefaultTemplate(BSTR) override { return E_NOTIMPL; }
  HRESULT get_NextTemplate(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_BestAdvice(LONG*, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_NextAdvice(LONG, BSTR, LONG*, BSTR*) override { return E_NOTIMPL; }
};

// The value and the result are set separately so that a test can make them contradict each other.
struct Availability {
  LONG value;
  HRESULT result;
};

class FakeProvider final : public DispatchImpl<IVorlex5TemplateAnalyzerProvider,
                                               kTemplateAnalyzerProviderInterface> {
 public:
  // Both kinds are available unless a test says otherwise, so a test that is not about
  // availability can use the provider as it is.
  Availability automatic = {1, S_OK};
  Availability manual = {1, S_OK};
  HRESULT get_analyzer_result = S_OK;
  FakeAnalyzer analyzer;
  // Records failed requests as well, because GetAnalyzer appends the kind before it looks at the
  // configured result.
  std::vector<LONG> requested_kinds;

  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The fixed counts stand for an object that is held elsewhere, as references play no part in its
  // lifetime.
  ULONG AddRef() override { return 2; }  // lives on the test's stack
  ULONG Release() override { return 1; }

  HRESULT GetAnalyzer(tagTEMPLANALYZERTYPE Type, IVorlex5TemplateAnalyzer** ppVal) override {
    requested_kinds.push_back(Type);
    *ppVal = nullptr;
    // A failure leaves the output null and takes no reference, so the caller has nothing to
    // release.
    if (FAILED(get_analyzer_result)) return get_analyzer_result;
    // The reference is added for the caller, as COM requires of a returned interface pointer. The
    // tests read the count afterwards to see that it was given back.
    analyzer.AddRef();
    *ppVal = &analyzer;
    return S_OK;
  }
  HRESULT IsAnalyzerAvailable(tagTEMPLANALYZERTYPE Type, LONG* pVal) override {
    // Any kind other than the semi-automatic one receives the automatic answer.
    const Availability& answer = Type == TEMPLANALYZERTYPE_SEMIANAL ? manual : automatic;
    *pVal = answer.value;
    return answer.result;
  }
  HRESULT DlgSetup(BSTR, VARIANT*) override { return E_NOTIMPL; }
};

struct HelpCall {
  HWND caller;
  std::string file;  // "(null)" for a null file
  UINT command;
  DWORD_PTR data;
};

// Runs the script inside RunModal and ends with `end_code`; the controls
// start enabled and unchecked, as the template has them.
class ScriptedView final : public AnalyzerChoiceView {
 public:
  using Step = std::function<void(AnalyzerChoiceDialog&, ScriptedView&)>;
  // The steps stand for the user's clicks and run in order after the controls have been
  // initialised.
  std::vector<Step> script;
  int end_code = IDOK;

  std::map<int, bool> enabled = {{kIdcAnalyzerGroup, true}, {kIdcAutomaticKind, true},
                                 {kIdcManualKind, true},    {kIdcManualSetup, true},
                                 {kIdcOk, true}};
  // In checked and focused, 0 means that no control was checked or focused, which the expected
  // rows rely on.
  int checked = 0;
  int focused = 0;
  int runs = 0;
  std::vector<std::string> messages;

  // What HtmlHelp answers: the display request, then HH_GET_LAST_ERROR.
  bool help_shows = false;
  // When false, the query for the last error answers null, and the dialog must then leave the
  // error structure unread.
  bool last_error_known = true;
  HRESULT last_error_hr = E_FAIL;
  const char16_t* last_error_description = nullptr;
  std::vector<HelpCall> help_calls;

  int RunModal(AnalyzerChoiceDialog& dialog) override {
    ++runs;
    // Initialisation comes before the script, so the steps meet the controls in the state the
    // dialog gave them.
    dialog.OnInitDialog(*this);
    for (const Step& step : script) step(dialog, *this);
    return end_code;
  }
  // The last call for a control wins. This matters for a negative selection, where the dialog
  // first enables a kind and then disables it.
  void EnableControl(int id, bool on) override { enabled[id] = on; }
  void CheckRadioButton(int id) override { checked = id; }
  void FocusControl(int id) override { focused = id; }
  void ShowMessage(const std::string& ansi_text) override { messages.push_back(ansi_text); }
  HWND HtmlHelp(HWND caller, LPCSTR file, UINT command, DWORD_PTR data) override {
    // A std::string must not be built from a null pointer, so a null file is stored as the text
    // "(null)".
    help_calls.push_back({caller, file != nullptr ? file : "(null)", command, data});
    // Its address serves as a window handle that is not null. The dialog compares the handle with
    // null and does not use it further.
    static int window;
    if (command != HH_GET_LAST_ERROR) return help_shows ? &window : nullptr;
    if (!last_error_known) return nullptr;
    // The dialog passes the address of its HH_LAST_ERROR as an integer, and it is turned back into
    // a pointer here.
    auto* error = reinterpret_cast<HH_LAST_ERROR*>(data);
    error->hr = last_error_hr;
    // The text is allocated as a real BSTR because the dialog takes it over and frees it. Handing
    // out the literal itself would make that release invalid.
    error->description =
        last_error_description != nullptr ? SysAllocString(last_error_description) : nullptr;
    return &window;
  }
};

// These small functions give the dialog's handlers the common signature of a script step,
// including those that need no view.
void ClickAutomatic(AnalyzerChoiceDialog& dialog, ScriptedView&) { dialog.OnAutomaticKind(); }
void ClickManual(AnalyzerChoiceDialog& dialog, ScriptedView&) { dialog.OnManualKind(); }
void ClickSetup(AnalyzerChoiceDialog& dialog, ScriptedView&) { dialog.OnManualSetup(); }
void ClickHelp(AnalyzerChoiceDialog& dialog, ScriptedView& view) { dialog.OnHelp(view); }

// DISP_E_PARAMNOTFOUND marks an omitted optional argument. As a LONG it is -2147352572, so the
// dialog treats it like any other negative selection, and OK must return it unchanged and not as
// -1.
constexpr LONG kOmitted = static_cast<LONG>(DISP_E_PARAMNOTFOUND);

TEST(AnalyzerChoiceDialogTest, OpensWithTheAvailableKindsAndTheCallersSelection) {
  // The two availability flags are the provider's answers, and the fields after them describe the
  // view once the dialog has opened.
  struct Row {
    const char* name;
    LONG selection;
    bool automatic_available;
    bool manual_available;
    // expected: enabled group, 1030, 1031, 202; checked; focused
    bool group, automatic, manual, setup;
    int checked, focused;
  };
  // With selection 1 and no manual kind, the group stays enabled but nothing is checked or
  // focused. With -1, the group and both kinds are disabled and OK has the focus, while the setup
  // button still follows the manual kind's availability. The values 0 and 3 are not negative and
  // match no kind, so they disable nothing and check nothing.
  constexpr Row kRows[] = {
      {"automatic chosen", 2, true, true, true, true, true, true, kIdcAutomaticKind,
       kIdcAutomaticKind},
      {"manual chosen", 1, true, true, true, true, true, true, kIdcManualKind, kIdcManualKind},
      {"manual chosen but missing", 1, true, false, true, true, false, false, 0, 0},
      {"automatic chosen but missing", 2, false, true, true, false, true, true, 0, 0},
      {"none", -1, true, true, false, false, false, true, 0, kIdcOk},
      {"omitted", kOmitted, true, true, false, false, false, true, 0, kIdcOk},
      {"none, manual missing", -1, true, false, false, false, false, false, 0, kIdcOk},
      {"kind 0", 0, true, true, true, true, true, true, 0, 0},
      {"kind 3", 3, true, true, true, true, true, true, 0, 0},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    FakeProvider provider;
    provider.automatic.value = row.automatic_available ? 1 : 0;
    provider.manual.value = row.manual_available ? 1 : 0;
    // A new view for each row starts with its controls enabled and nothing checked, so no state
    // carries over from the row before.
    ScriptedView view;
    AnalyzerChoiceDialog dialog("client", &provider);
    LONG selection = row.selection;
    EXPECT_EQ(dialog.RunModal(view, &selection), IDOK);
    EXPECT_EQ(view.enabled[kIdcAnalyzerGroup], row.group);
    EXPECT_EQ(view.enabled[kIdcAutomaticKind], row.automatic);
    EXPECT_EQ(view.enabled[kIdcManualKind], row.manual);
    EXPECT_EQ(view.enabled[kIdcManualSetup], row.setup);
    // OK has to stay usable in each row, since the selection can be confirmed even when no kind is
    // offered.
    EXPECT_TRUE(view.enabled[kIdcOk]);
    EXPECT_EQ(view.checked, row.checked);
    EXPECT_EQ(view.focused, row.focused);
    // OK without a click hands the caller's value back as it was.
    EXPECT_EQ(selection, row.selection);
  }
}

TEST(AnalyzerChoiceDialogTest, OnlyTheAvailabilityValueCounts) {
  FakeProvider provider;
  // The dialog ignores the HRESULT, so the value 1 enables the automatic kind in spite of E_FAIL.
  provider.automatic = {1, E_FAIL};  // a value despite a failure
  provider.manual = {0, S_OK};
  ScriptedView view;
  AnalyzerChoiceDialog dialog("client", &provider);
  // The value 2 is the automatic kind, so the failing but available answer must also lead to a
  // checked button.
  LONG selection = 2;
  dialog.RunModal(view, &selection);
  EXPECT_TRUE(view.enabled[kIdcAutomaticKind]);
  EXPECT_EQ(view.checked, kIdcAutomaticKind);
  EXPECT_FALSE(view.enabled[kIdcManualKind]);
  EXPECT_FALSE(view.enabled[kIdcManualSetup]);
}

TEST(AnalyzerChoiceDialogTest, TheRadioButtonsMoveTheSelectionAndOnlyOkReturnsIt) {
  struct Row {
    const char* name;
    LONG start;
    std::vector<ScriptedView::Step> clicks;
    int end_code;
    LONG expected;
  };
  // In "back and forth" the selection goes from 0 to 2, 1 and 2 again, and OK returns 2. In
  // "manual, Cancel" the dialog's own selection becomes 1, but the caller keeps 2 because the end
  // code is not IDOK.
  const Row kRows[] = {
      {"manual, OK", 2, {ClickManual}, IDOK, 1},
      {"automatic, OK", 1, {ClickAutomatic}, IDOK, 2},
      {"back and forth", 0, {ClickAutomatic, ClickManual, ClickAutomatic}, IDOK, 2},
      {"manual, Cancel", 2, {ClickManual}, IDCANCEL, 2},
      {"nothing, Cancel", -1, {}, IDCANCEL, -1},
      {"setup keeps the selection", 2, {ClickSetup}, IDOK, 2},
      {"help keeps the selection", 1, {ClickHelp}, IDOK, 1},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    FakeProvider provider;
    ScriptedView view;
    view.script = row.clicks;
    view.end_code = row.end_code;
    AnalyzerChoiceDialog dialog("client", &provider);
    LONG selection = row.start;
    EXPECT_EQ(dialog.RunModal(view, &selection), row.end_code);
    EXPECT_EQ(selection, row.expected);
  }
}

TEST(AnalyzerChoiceDialogTest, WithoutACallersValueTheSelectionStartsAtMinusOne) {
  FakeProvider provider;
  ScriptedView view;
  AnalyzerChoiceDialog dialog("client", &provider);
  // A null pointer is accepted even with IDOK, since the dialog checks it before writing the
  // selection back.
  EXPECT_EQ(dialog.RunModal(view, nullptr), IDOK);
  EXPECT_EQ(dialog.selection(), -1);
  // The focus on OK shows that the missing value was handled as no selection and not as kind 0.
  EXPECT_EQ(view.focused, kIdcOk);
}

TEST(AnalyzerChoiceDialogTest, SettingsOpenTheManualAnalyzerWhateverIsSelected) {
  // The values cover both kinds, no selection and a number that names no kind. The setup button
  // must ask for the manual analyzer in each case.
  for (const LONG selection : {2, 1, -1, 0}) {
    SCOPED_TRACE(selection);
    FakeProvider provider;
    ScriptedView view;
    view.script = {ClickSetup};
    AnalyzerChoiceDialog dialog(AnsiFromUtf8("Редактор"), &provider);
    LONG value = selection;
    dialog.RunModal(view, &value);
    // Comparing the whole vector also proves that the analyzer was requested exactly once.
    EXPECT_EQ(provider.requested_kinds, std::vector<LONG>{TEMPLANALYZERTYPE_SEMIANAL});
    // The order matters: Initialize has to succeed before DlgSetup is called. The vt value 3 is
    // VT_I4, so the directory arrives as an integer 0.
    EXPECT_EQ(provider.analyzer.calls,
              (std::vector<std::string>{"Initialize " + AnsiFromUtf8("Редактор") + " vt=3 dir=0",
                                        "DlgSetup"}));
    EXPECT_EQ(provider.analyzer.references, 0) << "the analyzer is released";
  }
}

TEST(AnalyzerChoiceDialogTest, SettingsDoNothingVisibleWhenTheAnalyzerFails) {
  {
    SCOPED_TRACE("not created");
    FakeProvider provider;
    // GetAnalyzer fails and hands out null, so the handler has to return before it touches the
    // analyzer.
    provider.get_analyzer_result = REGDB_E_CLASSNOTREG;
    ScriptedView view;
    AnalyzerChoiceDialog dialog("client", &provider);
    // The handler is called directly, as it needs neither a view nor an initialised dialog.
    dialog.OnManualSetup();
    EXPECT_TRUE(provider.analyzer.calls.empty());
    EXPECT_TRUE(view.messages.empty());
  }
  {
    SCOPED_TRACE("not initialised");
    FakeProvider provider;
    provider.analyzer.initialize_result = E_FAIL;
    AnalyzerChoiceDialog dialog("client", &provider);
    dialog.OnManualSetup();
    // A single entry means that DlgSetup was not reached after Initialize failed.
    EXPECT_EQ(provider.analyzer.calls,
              std::vector<std::string>{"Initialize client vt=3 dir=0"});
    // The analyzer was handed out before Initialize failed, so the early end must still give its
    // reference back.
    EXPECT_EQ(provider.analyzer.references, 0);
  }
  {
    SCOPED_TRACE("no provider");
    ScriptedView view;
    AnalyzerChoiceDialog dialog("client", nullptr);
    LONG selection = 2;
    // The step calls the handler although the button is disabled, which shows that the handler
    // checks for a null provider itself.
    view.script = {ClickSetup};
    EXPECT_EQ(dialog.RunModal(view, &selection), IDOK);
    EXPECT_FALSE(view.enabled[kIdcAutomaticKind]);
    EXPECT_FALSE(view.enabled[kIdcManualSetup]);
  }
}

TEST(AnalyzerChoiceDialogTest, HelpAsksForContext12321AndShowsHtmlHelpsError) {
  struct Row {
    const char* name;
    bool help_shows;
    bool last_error_known;
    HRESULT hr;
    const char16_t* description;
    std::vector<std::string> messages;
    size_t help_calls;
  };
  // A shown help page takes one call. When nothing is shown, a second call asks for the last
  // error, and a message follows only if that call answers, its result is a failure and a
  // description is present. The row with S_OK has a description but must stay silent.
  const Row kRows[] = {
      {"shown", true, true, E_FAIL, u"unused", {}, 1},
      {"failed with a description", false, true, HRESULT_FROM_WIN32(2),
       u"Файл справки не найден", {"Файл справки не найден"}, 2},
      {"no error reported", false, false, E_FAIL, u"unused", {}, 2},
      {"not a failure", false, true, S_OK, u"started", {}, 2},
      {"no description", false, true, E_FAIL, nullptr, {}, 2},
  };
  ModuleState state;
  state.help_path = "/opt/vorlex/lib/libtmplbroker.chm";
  // OnHelp reads the help path from the current module state, so this scope must stay alive while
  // the rows run.
  ModuleStateScope scope(&state);
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    FakeProvider provider;
    ScriptedView view;
    view.help_shows = row.help_shows;
    view.last_error_known = row.last_error_known;
    view.last_error_hr = row.hr;
    view.last_error_description = row.description;
    view.script = {ClickHelp};
    AnalyzerChoiceDialog dialog("client", &provider);
    LONG selection = 2;
    EXPECT_EQ(dialog.RunModal(view, &selection), IDOK);
    // The ANSI text of the description (windows-1251 here).
    std::vector<std::string> expected;
    // The rows are written in UTF-8, while the dialog passes its message in the ANSI code page, so
    // the expected text is converted first.
    for (const std::string& utf8 : row.messages) expected.push_back(AnsiFromUtf8(utf8));
    EXPECT_EQ(view.messages, expected);
    // Asserted first because the lines below read the recorded calls by index.
    ASSERT_EQ(view.help_calls.size(), row.help_calls);
    EXPECT_EQ(view.help_calls[0].caller, nullptr);
    EXPECT_EQ(view.help_calls[0].file, state.help_path);
    EXPECT_EQ(view.help_calls[0].command, HH_HELP_CONTEXT);
    // The number is written out, so a change of the resource constant that would break the link to
    // the help file's context is noticed here.
    EXPECT_EQ(view.help_calls[0].data, 12321u);
    // The second entry exists only in the rows where no help was shown, and reading it in the
    // "shown" row would go past the end.
    if (row.help_calls > 1) {
      EXPECT_EQ(view.help_calls[1].caller, nullptr);
      EXPECT_EQ(view.help_calls[1].command, HH_GET_LAST_ERROR);
    }
  }
}

}  // namespace
