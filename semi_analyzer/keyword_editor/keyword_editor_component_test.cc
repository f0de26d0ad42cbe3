// The keyword editor as a client reaches it: libtmpladvice.so registered in
// a temporary installation with the real engine and template store, the
// semi-automatic analyzer created by class identifier, and DlgSetup called
// through its interface (run under xvfb-run; the case skips without a
// display). While the dialog runs, a picture of it goes to the file that
// VORLEX_SCREENSHOT names, when it is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "idl/identifiers.h"
#include "idl/template_analyzer.h"
#include "platform/codepage/codepage.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "platform/registry/registry.h"
#include "platform/ui/gui.h"
#include "platform/ui/modal_dialog_driver_for_testing.h"
#include "semi_analyzer/keyword_editor/dialog_steps_for_testing.h"
#include "semi_analyzer/keyword_editor/editor_settings.h"
#include "semi_analyzer/keyword_editor/keyword_editor_template.h"
#include "template_store/store_database.h"
#include "tests/support/temp_installation.h"

namespace {

// The identifier of the first direction in the store content below; the analyzer is initialised
// with it.
constexpr LONG kEnRu = 5;

int XrcId(const char* name) { return wxXmlResource::GetXRCID(wxString::FromUTF8(name)); }

// Reads the store file itself instead of asking the analyzer, so a match proves that the edit
// reached the disk. Only the first direction is searched, and the template must have an SDBWORDS
// stream, since at() throws without one.
std::string StoredWordsUtf8(const std::string& name_utf8) {
  StoreContent content;
  EXPECT_EQ(ReadStoreContent(TemplateStorePath(), &content), StoreStatus::kOk);
  for (const StoreTemplate& t : content.directions.at(0).templates) {
    if (t.name == name_utf8) return Utf8FromAnsi(t.streams.at("SDBWORDS"));
  }
  return "<no template>";
}

TEST(KeywordEditorComponentTest, DlgSetupEditsTheStoreThroughTheAnalyzer) {
  if (!EnsureGui()) GTEST_SKIP() << "no display";
  TempInstallation installation;
  // The class identifier can be resolved only after registration, so this comes before
  // CoCreateInstance.
  for (const char* library : {TOPICORE_LIBRARY, TEMPLATE_STORE_LIBRARY, TMPLADVICE_LIBRARY}) {
    std::string error;
    ASSERT_EQ(RegisterServerLibrary(library, false, &error), S_OK) << error;
  }
  StoreContent content;
  // One word stands in two templates, one template has no stream at all, and a second direction is
  // present, so loading meets shared words, a missing list and a choice of direction.
  content.directions = {
      {kEnRu,
       "Английский-Русский",
       "en-ru",
       {{"Юриспруденция",
         {},
         {{"SDBWORDS", AnsiFromUtf8("суд\r\nсудья\r\nприговор\r\nадвокат\r\nистец")}}},
        {"Медицина", {}, {{"SDBWORDS", AnsiFromUtf8("врач\r\nпациент\r\nдиагноз\r\nсуд")}}},
        {"Экономика", {}, {{"SDBWORDS", AnsiFromUtf8("банк\r\nкредит\r\nналог")}}},
        {"Общий", {}, {}}}},
      {3, "Немецкий-Русский", "de-ru", {{"Техника", {}, {{"SDBWORDS", "Maschine"}}}}}};
  ASSERT_EQ(WriteStoreContent(TemplateStorePath(), content), StoreStatus::kOk);
  // The editor opens at the template remembered from last time.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kEditorSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::string remembered = AnsiFromUtf8("Юриспруденция");
  RegSetValueExA(key, kLastTemplateNameValue, 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(remembered.c_str()),
                 static_cast<DWORD>(remembered.size() + 1));
  RegCloseKey(key);

  ComPtr<IVorlex5TemplateAnalyzer> analyzer;
  ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TemplateSemiAnalyzer, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IVorlex5TemplateAnalyzer, analyzer.put_void()),
            S_OK);
  ScopedVariant dir;
  dir.SetI4(kEnRu);
  ScopedBstr client(BstrFromAnsi("client"));
  ASSERT_EQ(analyzer->Initialize(client.get(), *dir.get()), S_OK);

  // Without this flag a DlgSetup that returned without showing a dialog would be noticed only
  // through the later comparisons.
  bool ran = false;
  std::string shown_template;
  // Must be set up before DlgSetup, which is modal and returns only after these steps have closed
  // the dialog.
  WhenModalDialogRuns([&](wxDialog& dialog) {
    RunDialogSteps(
        dialog,
        {[&](wxDialog& d) {
           ran = true;
           // A missing control leaves shown_template empty, which the comparison after the dialog
           // reports.
           auto* templates = dynamic_cast<wxChoice*>(d.FindWindow(XrcId(kTemplatesName)));
           if (templates != nullptr) shown_template = templates->GetStringSelection().utf8_str();
           if (const char* picture = std::getenv("VORLEX_SCREENSHOT")) {
             EXPECT_TRUE(SaveDialogPicture(d, picture)) << picture;
           }
           // Typed at once: the edit in place ends whenever its field
           // loses the focus.
           PressDialogButton(d, XrcId(kInsertName));
           auto* words = dynamic_cast<wxListCtrl*>(d.FindWindow(XrcId(kWordsName)));
           // A failed ASSERT leaves only this lambda; the next step still runs and closes the
           // dialog, so the test does not hang.
           ASSERT_NE(words, nullptr);
           ASSERT_NE(words->GetEditControl(), nullptr);
           words->GetEditControl()->SetValue(wxString::FromUTF8("Ответчик"));
           // The argument is "cancel": false takes the typed text, which then passes through the
           // editor's end-of-edit checks.
           words->EndEditLabel(false);
         },
         [&](wxDialog& d) {
           // A step of its own, so that whatever the finished edit posted is handled first. Apply
           // writes the lists; OK applies again, but with nothing modified it only stores the
           // settings before closing.
           PressDialogButton(d, wxID_APPLY);
           PressDialogButton(d, wxID_OK);
         }});
  });
  EXPECT_EQ(analyzer->DlgSetup(), S_OK);
  EXPECT_TRUE(ran);
  EXPECT_EQ(shown_template, "Юриспруденция");
  // The typed word is stored in lower case, its normal form. It comes first because the first row
  // was selected when Insert was pressed, and a new row takes the place of the selected one.
  EXPECT_EQ(StoredWordsUtf8("Юриспруденция"), "ответчик\r\nсуд\r\nсудья\r\nприговор\r\nадвокат\r\nистец");
  // Apply rewrites the other templates as well, so their words must survive unchanged.
  EXPECT_EQ(StoredWordsUtf8("Медицина"), "врач\r\nпациент\r\nдиагноз\r\nсуд");

  // The analyzer is released first, since its library stays in use as long as the object lives.
  analyzer = nullptr;
  CoFreeUnusedLibraries();
}

}  // namespace
