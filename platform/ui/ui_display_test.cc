// Dialogs on a screen (run under xvfb-run; the cases skip without a
// display). Each dialog is answered from inside its modal loop.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <string>

#include "platform/ui/file_dialog.h"
#include "platform/ui/gui.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_dialog_driver_for_testing.h"
#include "platform/ui/modal_dialog_host.h"
#include "platform/ui/xrc_resources.h"

namespace {

// Toolkit settings that the file chooser writes stay in memory.
const bool kSettingsInMemory = [] { return setenv("GSETTINGS_BACKEND", "memory", 1) == 0; }();

// Fixture for the cases that need a real screen. A skip raised in SetUp keeps the test body from
// running, so the bodies can assume a started toolkit.
class UiDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kSettingsInMemory);
    if (!EnsureGui()) GTEST_SKIP() << "no display";
  }
};

struct SeenBox {
  std::string title;
  bool has[4] = {};  // wxID_OK, wxID_CANCEL, wxID_YES, wxID_NO
  bool pressed = false;
};

// The order must match the has arrays of SeenBox and Row, which are compared index by index.
constexpr int kButtonIds[] = {wxID_OK, wxID_CANCEL, wxID_YES, wxID_NO};

TEST_F(UiDisplayTest, MessageBoxIsAnsweredByItsButtons) {
  struct Row {
    UINT type;
    int press;
    int answer;
    bool has[4];
  };
  // Each row gives the box type, the button to press, the expected answer and the buttons that
  // must exist. The last one, for example, expects no OK button but Cancel, Yes and No, hence
  // {false, true, true, true}.
  const Row rows[] = {
      {MB_YESNO | MB_ICONQUESTION, wxID_YES, IDYES, {false, false, true, true}},
      {MB_YESNO, wxID_NO, IDNO, {false, false, true, true}},
      {MB_OK | MB_ICONERROR, wxID_OK, IDOK, {true, false, false, false}},
      {MB_OKCANCEL, wxID_CANCEL, IDCANCEL, {true, true, false, false}},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, wxID_CANCEL, IDCANCEL, {false, true, true, true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    SeenBox seen;
    // The callback is registered before MessageBoxA because that call blocks until the box ends.
    // It may capture locals by reference, since they outlive the modal loop.
    WhenModalDialogRuns([&](wxDialog& dialog) {
      seen.title = dialog.GetTitle().utf8_str().data();
      for (int i = 0; i < 4; ++i) seen.has[i] = dialog.FindWindow(kButtonIds[i]) != nullptr;
      seen.pressed = PressDialogButton(dialog, row.press);
      // Without this way out a missing button would leave the modal loop running and hang the
      // test. Ending the box lets the check of pressed report the failure.
      if (!seen.pressed) dialog.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(MessageBoxA(nullptr, "\xC7\xE0\xEC\xE5\xED\xE8\xF2\xFC?", "Caption", row.type),
              row.answer);
    EXPECT_TRUE(seen.pressed);
    EXPECT_EQ(seen.title, "Caption");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(seen.has[i], row.has[i]) << "button " << kButtonIds[i];
  }
}

TEST_F(UiDisplayTest, ClosingTheBoxIsCancelExceptForYesNo) {
  WhenModalDialogRuns([](wxDialog& dialog) { dialog.Close(); });
  EXPECT_EQ(MessageBoxA(nullptr, "Text", "Caption", MB_OKCANCEL), IDCANCEL);

  WhenModalDialogRuns([](wxDialog& dialog) { dialog.Close(); });
  // A box with OK alone has no Cancel to answer with, so closing it counts as OK.
  EXPECT_EQ(MessageBoxA(nullptr, "Text", "Caption", MB_OK), IDOK);

  bool still_open = false;
  WhenModalDialogRuns([&](wxDialog& dialog) {
    dialog.Close();  // refused: Yes/No needs an answer
    // Read between the refused close and the button press, while the loop is still running. After
    // the press it would no longer prove that the close was refused.
    still_open = dialog.IsModal();
    PressDialogButton(dialog, wxID_NO);
  });
  EXPECT_EQ(MessageBoxA(nullptr, "Text", "Caption", MB_YESNO), IDNO);
  EXPECT_TRUE(still_open);
}

// A dialog laid out in dialog units, as the libraries' templates are.
constexpr char kTinyDialogXrc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="TinyDialog">
    <title>Крошечный</title>
    <size>200,100d</size>
    <object class="wxStaticText" name="Hint">
      <pos>7,7d</pos>
      <size>120,8d</size>
      <label>Слова</label>
    </object>
    <object class="wxButton" name="wxID_OK">
      <pos>143,79d</pos>
      <size>50,14d</size>
      <label>OK</label>
    </object>
  </object>
</resource>
)";

// Copies its measurements out of the dialog in OnCreated, because the test compares them after
// RunModal has returned and dialog() is null again.
class TinyDialogHost : public ModalDialogHost {
 public:
  TinyDialogHost() : ModalDialogHost("TinyDialog") {}

  wxSize client_size_pixels;
  wxSize expected_client_size;
  wxPoint hint_position;
  wxPoint expected_hint_position;
  std::string title;
  int ended_with = 0;

 protected:
  bool OnCreated(wxDialog& dialog) override {
    client_size_pixels = dialog.GetClientSize();
    // The pixel size of a dialog unit depends on the dialog's font, so the expected values are
    // computed from this very dialog rather than written as constants.
    expected_client_size = dialog.ConvertDialogToPixels(wxSize(200, 100));
    wxWindow* hint = dialog.FindWindow("Hint");
    // If the control is not found, the position stays at (0, 0) and the comparison in the test
    // fails instead of a null pointer being followed.
    if (hint != nullptr) hint_position = hint->GetPosition();
    expected_hint_position = dialog.ConvertDialogToPixels(wxPoint(7, 7));
    title = dialog.GetTitle().utf8_str().data();
    return true;
  }
  void OnEnded(wxDialog& /*dialog*/, int result) override { ended_with = result; }
};

TEST_F(UiDisplayTest, XrcDialogInDialogUnitsRunsModally) {
  ASSERT_TRUE(LoadXrcFromString(kTinyDialogXrc, "ui_display_test/tiny"));
  // The second call finds the name among those already loaded and answers true without parsing the
  // text again.
  ASSERT_TRUE(LoadXrcFromString(kTinyDialogXrc, "ui_display_test/tiny")) << "loaded once";

  TinyDialogHost host;
  bool pressed = false;
  bool running_dialog_known = false;
  WhenModalDialogRuns([&](wxDialog& dialog) {
    running_dialog_known = host.dialog() == &dialog;
    pressed = PressDialogButton(dialog, wxID_OK);
    // wxID_ABORT differs from the expected wxID_OK, so a missing button ends the loop and still
    // fails the test.
    if (!pressed) dialog.EndModal(wxID_ABORT);
  });
  EXPECT_EQ(host.RunModal(), wxID_OK);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(running_dialog_known);
  EXPECT_EQ(host.dialog(), nullptr);
  EXPECT_EQ(host.ended_with, wxID_OK);
  EXPECT_EQ(host.title, "Крошечный");
  EXPECT_EQ(host.client_size_pixels, host.expected_client_size);
  EXPECT_NE(host.client_size_pixels, wxSize(200, 100)) << "units, not pixels";
  EXPECT_EQ(host.hint_position, host.expected_hint_position);
}

TEST_F(UiDisplayTest, BadTemplatesAreRefused) {
  struct Row {
    const char* name;
    const char* xrc;
  };
  // The rows cover text that is not well-formed XML, well-formed XML whose root is not resource,
  // and no text at all.
  const Row rows[] = {
      {"ui_display_test/broken", "<resource><object class=\"wxDialog\""},
      {"ui_display_test/not_xrc", "<html><body/></html>"},
      {"ui_display_test/empty", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(LoadXrcFromString(row.xrc, row.name));
  }

  class MissingHost : public ModalDialogHost {
   public:
    MissingHost() : ModalDialogHost("NoSuchDialog") {}
    bool created = false;

   protected:
    // The assignment both records the call and returns true, so a dialog that was created by
    // mistake would be noticed through created.
    bool OnCreated(wxDialog&) override { return created = true; }
  } missing;
  EXPECT_EQ(missing.RunModal(), wxID_CANCEL);
  EXPECT_FALSE(missing.created);
}

TEST_F(UiDisplayTest, RefusingInOnCreatedShowsNothing) {
  // The name may already be loaded by an earlier case in the same process. The answer is true
  // either way, so the case does not depend on test order.
  ASSERT_TRUE(LoadXrcFromString(kTinyDialogXrc, "ui_display_test/tiny"));
  class RefusingHost : public ModalDialogHost {
   public:
    RefusingHost() : ModalDialogHost("TinyDialog") {}
    bool ended = false;

   protected:
    bool OnCreated(wxDialog&) override { return false; }
    void OnEnded(wxDialog&, int) override { ended = true; }
  } host;
  EXPECT_EQ(host.RunModal(), wxID_CANCEL);
  // A refusal in OnCreated gives wxID_CANCEL without OnEnded, so a host cannot rely on OnEnded to
  // undo what a refusing OnCreated did.
  EXPECT_FALSE(host.ended);
}

TEST_F(UiDisplayTest, FileChooserCancelled) {
  struct Row {
    bool save;
    const char* initial;
  };
  // One row opens with an initial file in a folder that is not expected to exist, the other saves
  // with no initial name.
  const Row rows[] = {{false, "/nowhere/words.txt"}, {true, ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.save);
    bool was_file_dialog = false;
    WhenModalDialogRuns([&](wxDialog& dialog) {
      was_file_dialog = wxDynamicCast(&dialog, wxFileDialog) != nullptr;
      dialog.EndModal(wxID_CANCEL);
    });
    std::string path = row.initial;
    EXPECT_FALSE(ChooseFile(row.save, "Text files (*.txt)|*.txt||", "txt", &path));
    EXPECT_TRUE(was_file_dialog);
    // The path is an in-out argument, and cancelling must leave the initial value in it.
    EXPECT_EQ(path, row.initial);
  }
}

}  // namespace
