// The keyword editor's window on a screen (run under xvfb-run; the cases
// skip without a display), over the real template store in a temporary
// installation. Each case acts inside the dialog's modal loop.
#include "semi_analyzer/keyword_editor/keyword_editor_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "platform/codepage/codepage.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "platform/ui/gui.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_dialog_driver_for_testing.h"
#include "semi_analyzer/keyword_editor/dialog_steps_for_testing.h"
#include "semi_analyzer/keyword_editor/keyword_editor.h"
#include "semi_analyzer/keyword_editor/keyword_editor_ids.h"
#include "semi_analyzer/keyword_editor/keyword_editor_strings.h"
#include "semi_analyzer/keyword_editor/keyword_editor_template.h"
#include "template_store/store_database.h"
#include "tests/support/temp_installation.h"

namespace {

constexpr DWORD kAnyContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
constexpr LONG kEnRu = 7;

std::string Utf8(const wxString& text) { return text.utf8_str().data(); }
int XrcId(const char* name) { return wxXmlResource::GetXRCID(wxString::FromUTF8(name)); }
// Null when the control is missing or is not a list, so callers that depend on it assert first.
wxListCtrl* Words(wxDialog& dialog) {
  return dynamic_cast<wxListCtrl*>(dialog.FindWindow(XrcId(kWordsName)));
}
// A missing control reads as disabled, so an expectation of true also proves that the control
// exists.
bool Enabled(wxDialog& dialog, int id) {
  wxWindow* window = dialog.FindWindow(id);
  return window != nullptr && window->IsEnabled();
}

// Gives each case a store file with two directions, the first holding two templates and the second
// none, and a COM store object opened on it. The word "суд" stands in both templates. Names are
// written as UTF-8, the word streams as ANSI lines parted by CR LF.
class KeywordEditorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also skips the test body, but TearDown still runs, then with a null
    // store_.
    if (!EnsureGui()) GTEST_SKIP() << "no display";
    std::string error;
    ASSERT_EQ(RegisterServerLibrary(TEMPLATE_STORE_LIBRARY, false, &error), S_OK) << error;
    StoreContent content;
    content.directions.push_back(
        {kEnRu,
         "Английский-Русский",
         "en-ru",
         {{"Юриспруденция", {}, {{"SDBWORDS", AnsiFromUtf8("суд\r\nприговор")}}},
          {"Медицина", {}, {{"SDBWORDS", AnsiFromUtf8("врач\r\nсуд")}}}}});
    content.directions.push_back({3, "Немецкий-Русский", "de-ru", {}});
    // The file has to be in place before the store object is created and opened on it.
    ASSERT_EQ(WriteStoreContent(TemplateStorePath(), content), StoreStatus::kOk);
    ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TemplateStore, nullptr, kAnyContext,
                               IID_ITemplateStore, store_.put_void()),
              S_OK);
    ScopedBstr client(BstrFromAnsi("Tests"));
    ASSERT_EQ(store_->OpenClient(client.get(), *ScopedVariant::Missing().get()), S_OK);
  }
  // The store is released before unused libraries are freed; while the reference is held, its
  // library still counts as in use. The message box hook is global, so it is taken out here for
  // the cases that follow.
  void TearDown() override {
    SetMessageBoxHookForTesting(nullptr);
    store_ = nullptr;
    CoFreeUnusedLibraries();
  }
  // Reads the store file directly instead of asking the COM object, so a match proves that the
  // words were really written. Only the first direction is searched, and an unknown name gives a
  // marker text that equals no word list.
  static std::string StoredWords(const std::string& name_utf8) {
    StoreContent content;
    EXPECT_EQ(ReadStoreContent(TemplateStorePath(), &content), StoreStatus::kOk);
    for (const StoreTemplate& t : content.directions.at(0).templates) {
      if (t.name == name_utf8) return Utf8FromAnsi(t.streams.at("SDBWORDS"));
    }
    return "<no template>";
  }

  // Declared before store_ and so destroyed after it: the installation outlives the object working
  // in it.
  TempInstallation installation_;
  ComPtr<ITemplateStore> store_;
};

// Types `text_utf8` into the row being edited and confirms it, in the same
// step that started the edit: the edit in place also ends whenever its field
// loses the focus.
void TypeAndConfirm(wxDialog& dialog, const char* text_utf8) {
  // A failed ASSERT leaves only this helper; the calling step goes on.
  wxListCtrl* words = Words(dialog);
  ASSERT_NE(words, nullptr);
  wxTextCtrl* edit = words->GetEditControl();
  ASSERT_NE(edit, nullptr) << "no edit in place";
  EXPECT_FALSE(Enabled(dialog, wxID_OK)) << "OK waits for the edit";
  edit->SetValue(wxString::FromUTF8(text_utf8));
  // False means "not cancelled": the list reports a confirmed edit, as after Enter.
  words->EndEditLabel(false);
}

// Follows one word from the Insert button through the edit in place and Apply to the store file.
TEST_F(KeywordEditorWindowTest, InsertedWordReachesTheStoreOnApply) {
  bool ran = false;
  // The callback is registered before the editor starts, because the call that runs the dialog
  // returns only after it has closed.
  WhenModalDialogRuns([&](wxDialog& dialog) {
    RunDialogSteps(
        dialog,
        {[&](wxDialog& d) {
           ran = true;
           EXPECT_EQ(Utf8(d.GetTitle()),
                     "Настройка определения шаблона тематики по ключевыс словам");
           EXPECT_TRUE(d.HasFlag(wxCLOSE_BOX)) << "the system menu's close box";
           EXPECT_EQ(d.GetClientSize(), d.ConvertDialogToPixels(wxSize(289, 189)));
           auto* directions = dynamic_cast<wxChoice*>(d.FindWindow(XrcId(kDirectionsName)));
           auto* templates = dynamic_cast<wxChoice*>(d.FindWindow(XrcId(kTemplatesName)));
           ASSERT_NE(directions, nullptr);
           ASSERT_NE(templates, nullptr);
           EXPECT_EQ(directions->GetCount(), 2u);
           EXPECT_EQ(Utf8(directions->GetStringSelection()), "Английский-Русский");
           ASSERT_EQ(templates->GetCount(), 2u);
           // The store holds "Юриспруденция" first; the box sorts by name, so "Медицина" comes
           // first and its two words fill the list.
           EXPECT_EQ(Utf8(templates->GetString(0)), "Медицина") << "sorted";
           EXPECT_EQ(Utf8(templates->GetStringSelection()), "Медицина");
           wxListCtrl* words = Words(d);
           ASSERT_EQ(words->GetItemCount(), 2);
           EXPECT_EQ(Utf8(words->GetItemText(0)), "врач");
           auto* hint = dynamic_cast<wxStaticText*>(d.FindWindow(XrcId(kHintName)));
           ASSERT_NE(hint, nullptr);
           EXPECT_EQ(Utf8(hint->GetLabelText()), "Данного слова нет ни в одном шаблоне.");
           EXPECT_FALSE(Enabled(d, wxID_APPLY));
           EXPECT_TRUE(PressDialogButton(d, XrcId(kInsertName)));
           // The outer blanks and the capital letter are there to be normalised: the next step
           // expects "медсестра".
           TypeAndConfirm(d, "  Медсестра ");
         },
         [&](wxDialog& d) {
           wxListCtrl* words = Words(d);
           ASSERT_EQ(words->GetItemCount(), 3);
           EXPECT_EQ(Utf8(words->GetItemText(0)), "медсестра") << "normal form";
           EXPECT_TRUE(Enabled(d, wxID_APPLY));
           EXPECT_TRUE(Enabled(d, wxID_OK));
           EXPECT_TRUE(PressDialogButton(d, wxID_APPLY));
           // Checked while the dialog is still open, so it is Apply and not OK that wrote the
           // file. The new word leads because its row was inserted at the top.
           EXPECT_EQ(StoredWords("Медицина"), "медсестра\r\nврач\r\nсуд");
           EXPECT_FALSE(Enabled(d, wxID_APPLY));
           EXPECT_TRUE(PressDialogButton(d, wxID_OK));
         }});
  });
  // No direction in the store has the id 0, and the steps above expect the first one to be
  // selected then.
  RunKeywordEditor(store_.get(), 0);
  // Without this the case would pass even if no dialog had appeared, since the other checks on the
  // dialog sit in the callback.
  EXPECT_TRUE(ran);
  EXPECT_EQ(StoredWords("Медицина"), "медсестра\r\nврач\r\nсуд");
  // The template that was not edited must keep its words unchanged.
  EXPECT_EQ(StoredWords("Юриспруденция"), "суд\r\nприговор");
}

TEST_F(KeywordEditorWindowTest, RefusedDuplicateShowsTheMessageAndCancelWritesNothing) {
  std::string box_title;
  // The window is built here, not through RunKeywordEditor, so that the steps can ask its logic
  // for its state.
  KeywordEditorWindow window(store_.get(), kEnRu);
  WhenModalDialogRuns([&](wxDialog& dialog) {
    RunDialogSteps(dialog, {[&](wxDialog& d) {
                              PressDialogButton(d, XrcId(kInsertName));
                              // The message box runs while the edit ends.
                              WhenModalDialogRuns([&](wxDialog& box) {
                                box_title = Utf8(box.GetTitle());
                                // If the box has no such button it is ended directly; otherwise
                                // its modal loop would keep the test waiting.
                                if (!PressDialogButton(box, wxID_OK)) box.EndModal(wxID_OK);
                              });
                              // In normal form this is "суд", already the second word of
                              // "Медицина", so the edit is refused. The hook for the box had to be
                              // set first, since this call does not return until the box is
                              // closed.
                              TypeAndConfirm(d, "СУД");
                            },
                            [&](wxDialog& d) {
                              EXPECT_EQ(Words(d)->GetItemCount(), 2) << "the fresh row went";
                              // Adding a row and losing it again must not count as a change.
                              EXPECT_FALSE(window.logic().modified());
                              EXPECT_TRUE(Enabled(d, wxID_CANCEL));
                              // Leaves a real change pending, one row of two deleted, so that
                              // Cancel has something to throw away; the final check finds both
                              // words still in the file.
                              PressDialogButton(d, XrcId(kDeleteName));
                              EXPECT_EQ(Words(d)->GetItemCount(), 1);
                              PressDialogButton(d, wxID_CANCEL);
                            }});
  });
  EXPECT_EQ(window.Run(), wxID_CANCEL);
  EXPECT_EQ(box_title, kKeywordEditorCaption);
  EXPECT_EQ(StoredWords("Медицина"), "врач\r\nсуд");
}

TEST_F(KeywordEditorWindowTest, AnEditCountsOnlyTheFirstTimeTheListReportsItsEnd) {
  // The emptied fresh row is kept: the answer to message 107 is No.
  SetMessageBoxHookForTesting([](std::string_view, std::string_view, UINT) { return IDNO; });
  // The hook set above answers without opening a box, so no second modal loop runs in this case.
  KeywordEditorWindow window(store_.get(), kEnRu);
  WhenModalDialogRuns([&](wxDialog& dialog) {
    RunDialogSteps(dialog, {[&](wxDialog& d) {
                              PressDialogButton(d, XrcId(kInsertName));
                              // An empty text is a confirmed edit, not a cancelled one.
                              TypeAndConfirm(d, "");
                              // The report that follows a vetoed end on a
                              // lost focus.
                              wxListCtrl* words = Words(d);
                              // Builds by hand the cancelled report for row 0 and sends it
                              // synchronously. The first report has already ended the edit, so
                              // OnEndLabelEdit must drop this one; passed on, it would reach the
                              // logic as an Escape.
                              wxListEvent again(wxEVT_LIST_END_LABEL_EDIT, words->GetId());
                              again.SetEventObject(words);
                              again.SetIndex(0);
                              again.SetEditCanceled(true);
                              words->GetEventHandler()->ProcessEvent(again);
                            },
                            [&](wxDialog& d) {
                              // Two stored words plus the empty row that was kept.
                              ASSERT_EQ(Words(d)->GetItemCount(), 3) << "No keeps the row";
                              EXPECT_EQ(Utf8(Words(d)->GetItemText(0)), "");
                              PressDialogButton(d, wxID_CANCEL);
                            }});
  });
  EXPECT_EQ(window.Run(), wxID_CANCEL);
}

}  // namespace
