// setup's dialog on a screen (under xvfb-run; the cases skip without a
// display): the provider of the registered libtmplbroker.so opens with the
// client's kind selected, and the kind chosen with OK comes back and is
// stored for the client.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <string>

#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/self_registration.h"
#include "platform/ui/gui.h"
#include "platform/ui/modal_dialog_driver_for_testing.h"
#include "tests/support/temp_installation.h"
#include "tools/vorlex_tmpl/batch/kind_setting.h"
#include "tools/vorlex_tmpl/commands/kind_dialog.h"

namespace {

// Each case creates the provider through COM in a fresh fixture and runs ChooseAnalyzerKind on it.
// The dialog is modal, so a callback handed to WhenModalDialogRuns before the call reads the radio
// buttons, clicks one and presses OK or Cancel; the result and the stored kind are checked once
// the call has returned. GSETTINGS_BACKEND is set during static initialization, before EnsureGui
// can start the GUI, so that GSettings keeps to memory instead of the user's saved settings.
const bool kSettingsInMemory = [] { return setenv("GSETTINGS_BACKEND", "memory", 1) == 0; }();

// wxDynamicCast gives null when no window has that XRC id or the window is not a radio button, so
// the names passed in must exist in the dialog's resource.
wxRadioButton* Radio(wxDialog& dialog, const char* name) {
  return wxDynamicCast(dialog.FindWindow(wxXmlResource::GetXRCID(name)), wxRadioButton);
}

// SetValue changes the button without sending an event, so the event of a user's click is built
// and processed here; without it the dialog's own handlers for the button would not run.
void ClickRadio(wxRadioButton& radio) {
  radio.SetValue(true);
  wxCommandEvent click(wxEVT_RADIOBUTTON, radio.GetId());
  click.SetEventObject(&radio);
  click.SetInt(1);
  radio.GetEventHandler()->ProcessEvent(click);
}

class KindDialogDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kSettingsInMemory);
    if (!EnsureGui()) GTEST_SKIP() << "no display";
    for (const char* library :
         {TMPLBROKER_LIBRARY, TMPLGUESS_LIBRARY, RECORDING_SEMI_ANALYZER_LIBRARY}) {
      std::string error;
      ASSERT_EQ(RegisterServerLibrary(library, false, &error), S_OK) << error;
    }
    ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TemplateAnalyzerProvider, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IVorlex5TemplateAnalyzerProvider, provider_.put_void()),
              S_OK);
  }
  void TearDown() override {
    // The provider is let go before the unload request, because CoFreeUnusedLibraries frees only
    // libraries that have no objects left in use.
    provider_ = nullptr;
    CoFreeUnusedLibraries();
  }

  // Declared before provider_, so it is destroyed after it.
  TempInstallation installation_;
  ComPtr<IVorlex5TemplateAnalyzerProvider> provider_;
};

TEST_F(KindDialogDisplayTest, OpensWithTheKindInUseAndReturnsTheOneChosen) {
  struct Case {
    const char* what;
    const char* stored;      // stored for the client before; null: nothing
    const char* click;       // radio button clicked; null: none
    bool automatic_checked;  // when the dialog opened
    bool manual_checked;
    AnalyzerKind chosen;
  };
  const Case cases[] = {
      {"nothing stored: automatic", nullptr, nullptr, true, false, AnalyzerKind::kAuto},
      {"the stored kind", "semi", nullptr, false, true, AnalyzerKind::kSemi},
      {"another kind clicked", "semi", "IDC_AUTOMATIC_KIND", false, true, AnalyzerKind::kAuto},
      {"clicked from automatic", nullptr, "IDC_MANUAL_KIND", true, false, AnalyzerKind::kSemi},
  };
  int client_number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets its own client name, "client 1" to "client 4", so a kind stored by one case
    // cannot pass for the starting state of the next.
    const std::string client = "client " + std::to_string(++client_number);
    std::string error;
    if (c.stored != nullptr) {
      ASSERT_TRUE(StoreAnalyzerKind(
          client, std::string(c.stored) == "semi" ? AnalyzerKind::kSemi : AnalyzerKind::kAuto,
          &error))
          << error;
    }
    bool automatic = false, manual = false, automatic_enabled = false, ran = false;
    // Set up before the call below, which returns only when the dialog has closed. The flag `ran`
    // shows that the callback was reached; without it, untouched false values could look like
    // unchecked buttons.
    WhenModalDialogRuns([&](wxDialog& dialog) {
      ran = true;
      automatic = Radio(dialog, "IDC_AUTOMATIC_KIND")->GetValue();
      manual = Radio(dialog, "IDC_MANUAL_KIND")->GetValue();
      automatic_enabled = Radio(dialog, "IDC_AUTOMATIC_KIND")->IsEnabled();
      if (c.click != nullptr) ClickRadio(*Radio(dialog, c.click));
      PressDialogButton(dialog, wxID_OK);
    });
    AnalyzerKind chosen = AnalyzerKind::kAuto;
    ASSERT_EQ(ChooseAnalyzerKind(provider_.get(), client, &chosen, &error),
              KindDialogResult::kChosen)
        << error;
    EXPECT_TRUE(ran);
    EXPECT_TRUE(automatic_enabled) << "a kind is selected, so the kinds can be chosen";
    EXPECT_EQ(automatic, c.automatic_checked);
    EXPECT_EQ(manual, c.manual_checked);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(StoredAnalyzerKind(client), c.chosen);
  }
}

TEST_F(KindDialogDisplayTest, CancelIsToldApartAndStoresNothing) {
  std::string error;
  ASSERT_TRUE(StoreAnalyzerKind("client", AnalyzerKind::kSemi, &error)) << error;
  WhenModalDialogRuns([](wxDialog& dialog) {
    // The click moves the selection away from the stored kSemi first, so the last check would
    // notice if Cancel stored the selection.
    ClickRadio(*Radio(dialog, "IDC_AUTOMATIC_KIND"));
    PressDialogButton(dialog, wxID_CANCEL);
  });
  AnalyzerKind chosen = AnalyzerKind::kAuto;
  EXPECT_EQ(ChooseAnalyzerKind(provider_.get(), "client", &chosen, &error),
            KindDialogResult::kCancelled);
  EXPECT_EQ(StoredAnalyzerKind("client"), AnalyzerKind::kSemi);
}

}  // namespace
