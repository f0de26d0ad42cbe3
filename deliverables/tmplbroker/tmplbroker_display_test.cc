// The analyzer choice dialog on a screen (run under xvfb-run; the cases
// skip without a display), reached as clients reach it: the provider of the
// registered libtmplbroker.so, its DlgSetup, and the dialog answered from
// inside its modal loop. With VORLEX_SCREENSHOT set, the first case saves a
// PNG picture of the running dialog there.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "idl/identifiers.h"
#include "idl/template_analyzer_provider.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "platform/ui/gui.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_dialog_driver_for_testing.h"
#include "provider/recording_semi_analyzer_for_testing.h"
#include "tests/support/temp_installation.h"

namespace {

// Toolkit settings stay in memory.
const bool kSettingsInMemory = [] { return setenv("GSETTINGS_BACKEND", "memory", 1) == 0; }();

// Converts to UTF-8 so that the Russian labels can be compared with the plain string literals
// below. The temporary buffer lives until the return value has been copied from it.
std::string Utf8(const wxString& text) { return text.utf8_str().data(); }

// Translates a resource name into the numeric identifier that XRC assigned to it and looks the
// window up by that. The result is null if the dialog has no such control, and callers use it
// unchecked.
wxWindow* Named(wxDialog& dialog, const char* name) {
  return dialog.FindWindow(wxXmlResource::GetXRCID(name));
}

wxRadioButton* Radio(wxDialog& dialog, const char* name) {
  // Gives null when the control exists but is not a radio button.
  return wxDynamicCast(Named(dialog, name), wxRadioButton);
}

// Clicks a radio button as the user does: it becomes checked and its
// handlers run.
void ClickRadio(wxRadioButton& radio) {
  // SetValue changes the state without sending an event, so the click event is built by hand.
  // ProcessEvent runs the handlers before it returns, which lets callers inspect the dialog right
  // after the click.
  radio.SetValue(true);
  wxCommandEvent click(wxEVT_RADIOBUTTON, radio.GetId());
  click.SetEventObject(&radio);
  click.SetInt(1);
  radio.GetEventHandler()->ProcessEvent(click);
}

// The dialog's part of the screen -> wxMemoryDC -> PNG.
bool SaveScreenshot(wxDialog& dialog, const std::string& path) {
  // Twenty rounds of 10 ms, about 0.2 s in all, let pending events run so that the window is on
  // the screen and painted before its pixels are copied.
  for (int i = 0; i < 20; ++i) {
    wxYield();
    wxMilliSleep(10);
  }
  dialog.Update();
  const wxSize size = dialog.GetSize();
  const wxPoint origin = dialog.GetScreenPosition();
  wxBitmap bitmap(size);
  {
    // The inner block ends the life of the memory DC, which releases the bitmap before it is
    // saved.
    wxScreenDC screen;
    wxMemoryDC memory(bitmap);
    // The screen DC counts from the corner of the screen, so the dialog's screen position is the
    // source offset.
    memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
  }
  // Saving as PNG needs its image handler, which wxWidgets does not register by itself.
  wxInitAllImageHandlers();
  return bitmap.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

class TmplbrokerDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kSettingsInMemory);
    // Leaves before anything is registered or created. TearDown still runs after a skip and copes
    // with the null provider.
    if (!EnsureGui()) GTEST_SKIP() << "no display";
    for (const char* library : {TMPLBROKER_LIBRARY, TMPLGUESS_LIBRARY,
                                RECORDING_SEMI_ANALYZER_LIBRARY}) {
      std::string error;
      ASSERT_EQ(RegisterServerLibrary(library, false, &error), S_OK) << error;
    }
    ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TemplateAnalyzerProvider, nullptr,
                               CLSCTX_INPROC_SERVER, IID_IVorlex5TemplateAnalyzerProvider,
                               provider_.put_void()),
              S_OK);
    analyzer_log_ = installation_.Path("analyzer.log");
    // The path travels through the environment because the test never holds the analyzer itself:
    // the dialog's button creates it inside another library. It is set before any dialog can run.
    setenv(kAnalyzerLogSetting, analyzer_log_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv(kAnalyzerLogSetting);
    // The hook is global to the process and would otherwise reach into the next test.
    SetMessageBoxHookForTesting(nullptr);
    provider_ = nullptr;
    CoFreeUnusedLibraries();
    EXPECT_EQ(CoLoadedLibraryCount(), 0) << "unloaded after showing the dialog";
  }

  // DlgSetup for `client_name` with `chosen` (may be null) while `action`
  // answers the dialog.
  HRESULT RunDialog(VARIANT* chosen, std::function<void(wxDialog&)> action,
                    const char* client_name = "client") {
    // Guards against a DlgSetup that returns without a dialog: the action would then never run,
    // and checks made inside it would be missed.
    bool acted = false;
    // Has to be arranged before DlgSetup, which blocks until the dialog ends. The captured
    // references stay valid because the action runs during that call, within this function.
    WhenModalDialogRuns([&](wxDialog& dialog) {
      acted = true;
      action(dialog);
    });
    ScopedBstr client(BstrFromAnsi(client_name));
    const HRESULT hr = provider_->DlgSetup(client.get(), chosen);
    EXPECT_TRUE(acted) << "the dialog ran";
    return hr;
  }

  // Returns the log line by line. A file that was never created cannot be opened and gives an
  // empty list, so "nothing logged" needs no special case.
  std::vector<std::string> AnalyzerLog() const {
    std::ifstream in(analyzer_log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TempInstallation installation_;
  std::string analyzer_log_;
  ComPtr<IVorlex5TemplateAnalyzerProvider> provider_;
};

TEST_F(TmplbrokerDisplayTest, ShowsTheTemplateAndReturnsTheManualKindAfterOk) {
  ScopedVariant chosen;
  // Starts from the automatic kind, so the semi-automatic value at the end can only come from the
  // click and OK.
  chosen.SetI4(TEMPLANALYZERTYPE_AUTOANAL);
  std::string title;
  std::vector<std::string> labels;
  // These flags start with the opposite of what is expected, so they fail if the action never sets
  // them. `saved` starts true because nothing writes it unless a screenshot was requested.
  bool automatic_checked = false;
  bool manual_checked = true;
  bool saved = true;
  wxSize client_size, expected_size;
  int point_size = 0;
  EXPECT_EQ(RunDialog(chosen.get(),
                      [&](wxDialog& dialog) {
                        title = Utf8(dialog.GetTitle());
                        client_size = dialog.GetClientSize();
                        point_size = dialog.GetFont().GetPointSize();
                        // Dialog units depend on the dialog's font, so 219 by 93 is converted by
                        // the running dialog itself instead of being compared with fixed pixels.
                        expected_size = dialog.ConvertDialogToPixels(wxSize(219, 93));
                        // The order of this loop and the next one is the order of the expected
                        // list below: three standard buttons, then the group, the two kinds and
                        // the settings button.
                        for (int id : {wxID_OK, wxID_CANCEL, wxID_HELP}) {
                          labels.push_back(Utf8(dialog.FindWindow(id)->GetLabel()));
                        }
                        for (const char* name : {"IDC_ANALYZER_GROUP", "IDC_AUTOMATIC_KIND",
                                                 "IDC_MANUAL_KIND", "IDC_MANUAL_SETUP"}) {
                          labels.push_back(Utf8(Named(dialog, name)->GetLabel()));
                        }
                        automatic_checked = Radio(dialog, "IDC_AUTOMATIC_KIND")->GetValue();
                        manual_checked = Radio(dialog, "IDC_MANUAL_KIND")->GetValue();
                        if (const char* path = std::getenv("VORLEX_SCREENSHOT")) {
                          // Taken before the click, so the picture shows the dialog as it opens,
                          // with the automatic kind checked.
                          saved = SaveScreenshot(dialog, path);
                        }
                        ClickRadio(*Radio(dialog, "IDC_MANUAL_KIND"));
                        PressDialogButton(dialog, wxID_OK);
                      }),
            S_OK);
  EXPECT_EQ(title, "Анализаторы тематик");
  EXPECT_EQ(client_size, expected_size) << "219 x 93 dialog units";
  // "Vorlex Helv Cyr" where that face is installed, the default face else.
  EXPECT_EQ(point_size, 8);
  EXPECT_EQ(labels, (std::vector<std::string>{"&OK", "О&тменить", "&Справка", "Анализатор",
                                              "&Автоматический", "&Ручной", "Ру&чной"}));
  EXPECT_TRUE(automatic_checked);
  EXPECT_FALSE(manual_checked);
  EXPECT_TRUE(saved);
  EXPECT_EQ(chosen.type(), VT_I4);
  EXPECT_EQ(chosen.get()->lVal, TEMPLANALYZERTYPE_SEMIANAL);
}

TEST_F(TmplbrokerDisplayTest, CancelAndTheCloseBoxKeepTheCallersValue) {
  const struct {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*end)(wxDialog&);
  } kEnds[] = {
      {"Cancel", [](wxDialog& dialog) { PressDialogButton(dialog, wxID_CANCEL); }},
      {"close box", [](wxDialog& dialog) { dialog.Close(); }},
      {"Escape",
       [](wxDialog& dialog) {
         // The key is sent as a character hook event, the form in which a wxDialog looks at Escape
         // before its controls do.
         wxKeyEvent escape(wxEVT_CHAR_HOOK);
         escape.m_keyCode = WXK_ESCAPE;
         escape.SetEventObject(&dialog);
         dialog.GetEventHandler()->ProcessEvent(escape);
       }},
  };
  for (const auto& row : kEnds) {
    SCOPED_TRACE(row.name);
    ScopedVariant chosen;
    chosen.SetI4(TEMPLANALYZERTYPE_AUTOANAL);
    bool automatic_unchecked = false;
    EXPECT_EQ(RunDialog(chosen.get(),
                        [&](wxDialog& dialog) {
                          // Changes the selection first. Without this click the dialog would still
                          // hold the caller's kind, and the test could not tell a discarded choice
                          // from one written back.
                          ClickRadio(*Radio(dialog, "IDC_MANUAL_KIND"));
                          automatic_unchecked = !Radio(dialog, "IDC_AUTOMATIC_KIND")->GetValue();
                          row.end(dialog);
                        }),
              S_OK);
    EXPECT_TRUE(automatic_unchecked) << "the kinds exclude each other";
    EXPECT_EQ(chosen.type(), VT_I4);
    EXPECT_EQ(chosen.get()->lVal, TEMPLANALYZERTYPE_AUTOANAL);
  }
}

// An empty variant and an omitted argument (VT_ERROR, whose integer field
// holds the negative error code) both start without a choice.
TEST_F(TmplbrokerDisplayTest, WithoutAChoiceTheKindsAreDisabledAndOkReturnsTheStart) {
  const struct {
    const char* name;
    bool omitted;
    // The number expected after OK: the empty variant yields -1, while the omitted one keeps its
    // error code, 0x80020004, which as a signed LONG is -2147352572.
    LONG returned;
  } kRows[] = {{"empty", false, -1},
               {"omitted", true, static_cast<LONG>(DISP_E_PARAMNOTFOUND)}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    ScopedVariant chosen = row.omitted ? ScopedVariant::Missing() : ScopedVariant();
    // Again the opposite of the expected states: the group and both kinds should turn out
    // disabled, and the settings button enabled.
    bool group = true, automatic = true, manual = true, setup = false;
    EXPECT_EQ(RunDialog(chosen.get(),
                        [&](wxDialog& dialog) {
                          group = Named(dialog, "IDC_ANALYZER_GROUP")->IsEnabled();
                          automatic = Named(dialog, "IDC_AUTOMATIC_KIND")->IsEnabled();
                          manual = Named(dialog, "IDC_MANUAL_KIND")->IsEnabled();
                          setup = Named(dialog, "IDC_MANUAL_SETUP")->IsEnabled();
                          PressDialogButton(dialog, wxID_OK);
                        }),
              S_OK);
    EXPECT_FALSE(group);
    EXPECT_FALSE(automatic);
    EXPECT_FALSE(manual);
    EXPECT_TRUE(setup);
    // The type becomes VT_I4 in both rows, so after OK a caller no longer sees VT_EMPTY or
    // VT_ERROR and has to look at the number.
    EXPECT_EQ(chosen.type(), VT_I4);
    EXPECT_EQ(chosen.get()->lVal, row.returned);
  }
}

// A value that names neither radio button checks neither of them on the
// screen, and OK without a click hands it back.
TEST_F(TmplbrokerDisplayTest, AValueOfNeitherKindChecksNoButtonAndOkReturnsIt) {
  // Three values that are neither the automatic nor the semi-automatic kind; 7 has no enumerator
  // used here at all.
  constexpr LONG kStarts[] = {TEMPLANALYZERTYPE_NONE, TEMPLANALYZERTYPE_SMARTFLD, 7};
  for (const LONG start : kStarts) {
    SCOPED_TRACE(start);
    ScopedVariant chosen;
    chosen.SetI4(start);
    bool automatic_checked = true, manual_checked = true, enabled = false;
    EXPECT_EQ(RunDialog(chosen.get(),
                        [&](wxDialog& dialog) {
                          automatic_checked = Radio(dialog, "IDC_AUTOMATIC_KIND")->GetValue();
                          manual_checked = Radio(dialog, "IDC_MANUAL_KIND")->GetValue();
                          // This is the difference from a missing choice: a given value leaves the
                          // group and both kinds enabled even though neither button is checked, so
                          // the user can still pick one.
                          enabled = Named(dialog, "IDC_ANALYZER_GROUP")->IsEnabled() &&
                                    Named(dialog, "IDC_AUTOMATIC_KIND")->IsEnabled() &&
                                    Named(dialog, "IDC_MANUAL_KIND")->IsEnabled();
                          PressDialogButton(dialog, wxID_OK);
                        }),
              S_OK);
    EXPECT_FALSE(automatic_checked);
    EXPECT_FALSE(manual_checked);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(chosen.type(), VT_I4);
    // OK has to hand back the starting number unchanged, not replace it with one of the two kinds
    // on offer.
    EXPECT_EQ(chosen.get()->lVal, start);
  }
}

// The analyzer's own settings open only after its Initialize succeeded
// (the stand-in refuses the client "refuse").
TEST_F(TmplbrokerDisplayTest, TheSettingsButtonOpensTheSemiAutomaticAnalyzer) {
  const struct {
    const char* client;
    // For the refused client the expected log stops after Initialize; a "DlgSetup" line there
    // would mean the settings opened in spite of the refusal.
    std::vector<std::string> log;
  } kRows[] = {{"client", {"Initialize client 3 0", "DlgSetup"}},
               {kRefusedClient, {std::string("Initialize ") + kRefusedClient + " 3 0"}}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.client);
    // Both rows use the same path, so the log of the first is deleted before the second is
    // compared.
    std::filesystem::remove(analyzer_log_);
    ScopedVariant chosen;
    chosen.SetI4(TEMPLANALYZERTYPE_AUTOANAL);
    bool still_open = false;
    EXPECT_EQ(RunDialog(
                  chosen.get(),
                  [&](wxDialog& dialog) {
                    PressDialogButton(dialog, wxXmlResource::GetXRCID("IDC_MANUAL_SETUP"));
                    // Read between the two button presses: the settings button must not end the
                    // choice dialog, whether or not the analyzer accepted the client.
                    still_open = dialog.IsModal();
                    PressDialogButton(dialog, wxID_OK);
                  },
                  row.client),
              S_OK);
    EXPECT_EQ(AnalyzerLog(), row.log);
    EXPECT_TRUE(still_open);
    // Opening the settings of the semi-automatic analyzer does not select it; the automatic kind
    // comes back from OK.
    EXPECT_EQ(chosen.get()->lVal, TEMPLANALYZERTYPE_AUTOANAL);
  }
}

// The build puts the real help file beside the built library, so this case
// loads a copy of the library from a folder of its own, where there is none,
// in a process (ctest runs each case in its own) that never loaded the
// original.
TEST(TmplbrokerHelpDisplayTest, HelpWithoutItsFileShowsHtmlHelpsErrorAndStaysOpen) {
  ASSERT_TRUE(kSettingsInMemory);
  if (!EnsureGui()) GTEST_SKIP() << "no display";
  TempInstallation installation;
  const std::string library = installation.Path("libtmplbroker.so");
  // Only the library is copied, so the folder has no help file and the Help button has to run into
  // the error.
  std::filesystem::copy_file(TMPLBROKER_LIBRARY, library);
  for (const std::string& path : {library, std::string(TMPLGUESS_LIBRARY)}) {
    std::string error;
    ASSERT_EQ(RegisterServerLibrary(path, false, &error), S_OK) << error;
  }
  ComPtr<IVorlex5TemplateAnalyzerProvider> provider;
  ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TemplateAnalyzerProvider, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IVorlex5TemplateAnalyzerProvider, provider.put_void()),
            S_OK);
  // Collects each message as caption, button set and text joined by bars. Masking the type with
  // 0xF keeps just the button set and drops icon flags, so a plain OK box captioned "tmplbroker"
  // starts with "tmplbroker|0|".
  std::vector<std::string> boxes;
  SetMessageBoxHookForTesting([&](std::string_view text, std::string_view caption, UINT type) {
    boxes.push_back(std::string(caption) + "|" + std::to_string(type & 0xF) + "|" +
                    std::string(text));
    // Answers as a user pressing OK would, so no real box appears and blocks the test.
    return IDOK;
  });
  ScopedVariant chosen;
  chosen.SetI4(TEMPLANALYZERTYPE_SEMIANAL);
  bool still_open = false;
  WhenModalDialogRuns([&](wxDialog& dialog) {
    PressDialogButton(dialog, wxID_HELP);
    still_open = dialog.IsModal();
    PressDialogButton(dialog, wxID_OK);
  });
  ScopedBstr client(BstrFromAnsi("client"));
  EXPECT_EQ(provider->DlgSetup(client.get(), chosen.get()), S_OK);
  // Removed at once because the hook refers to the local `boxes`, and the assertion below may
  // leave the function early.
  SetMessageBoxHookForTesting(nullptr);
  EXPECT_TRUE(still_open);
  ASSERT_EQ(boxes.size(), 1u);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(boxes[0].rfind("tmplbroker|0|", 0), 0u) << boxes[0];  // MB_OK
  // The message has to name the .chm path beside the copied library, which shows that the help
  // file is looked for where the library was loaded from.
  EXPECT_NE(boxes[0].find(installation.Path("libtmplbroker.chm")), std::string::npos) << boxes[0];
  EXPECT_EQ(chosen.get()->lVal, TEMPLANALYZERTYPE_SEMIANAL);
  // This case has no fixture to clean up after it, so it releases the provider and lets the copied
  // library go while the temporary installation still exists.
  provider = nullptr;
  CoFreeUnusedLibraries();
}

}  // namespace
