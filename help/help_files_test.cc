// The built help files as the dialogs reach them: each lies beside the
// library whose Help button opens it, is a compiled HTML help file whose
// context map sends the dialog's context number to the dialog's page, and
// the Help buttons of the real libraries start the viewer (a stand-in that
// records its arguments, named by VORLEX_HELP_VIEWER) with that file and
// context. The dialog cases run under xvfb-run and skip without a display.
#include <gtest/gtest.h>

#include <wx/dialog.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "idl/identifiers.h"
#include "idl/template_analyzer.h"
#include "idl/template_analyzer_provider.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "platform/shell/scoped_env_for_testing.h"
#include "platform/ui/gui.h"
#include "platform/ui/html_help_fake_viewer_for_testing.h"
#include "platform/ui/modal_dialog_driver_for_testing.h"
#include "semi_analyzer/keyword_editor/keyword_editor_ids.h"
#include "template_store/store_database.h"
#include "tests/support/temp_installation.h"

namespace fs = std::filesystem;

// provider/analyzer_choice_resource.h, in a file of its own (its control
// numbers share names with the keyword editor's).
unsigned AnalyzerChoiceHelpContext();

namespace {

// Toolkit settings stay in memory.
const bool kSettingsInMemory = [] { return setenv("GSETTINGS_BACKEND", "memory", 1) == 0; }();

std::string HelpFileOf(const char* library) {
  return fs::path(library).replace_extension(".chm").string();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(HelpFilesTest, EachLiesBesideItsLibraryAndMapsTheDialogsContextToItsPage) {
  struct Row {
    const char* library;
    unsigned context;
    const char* page;
  };
  const Row rows[] = {
      {TMPLADVICE_LIBRARY, kKeywordEditorHelpContext, "keyword_editor.html"},
      {TMPLBROKER_LIBRARY, AnalyzerChoiceHelpContext(), "analyzer_choice.html"},
  };
  TempInstallation folder;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.library);
    const std::string help = HelpFileOf(row.library);
    ASSERT_TRUE(fs::is_regular_file(help)) << help;
    EXPECT_EQ(ReadAll(help).substr(0, 4), "ITSF") << "a compiled HTML help file";
    // chmls (fp-utils, beside the compiler) writes the context map as
    // "helpid<number>=<page>" lines into <name>.ali beside the file it reads.
    const std::string copy = folder.Path(fs::path(help).filename().string());
    fs::copy_file(help, copy, fs::copy_options::overwrite_existing);
    const std::string command = std::string(CHMLS) + " -p extractalias '" + copy + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string aliases =
        ReadAll(fs::path(copy).replace_extension(".ali").string());
    const std::string entry = "helpid" + std::to_string(row.context) + "=";
    const std::size_t at = aliases.find(entry);
    ASSERT_NE(at, std::string::npos) << aliases;
    const std::string target = aliases.substr(at, aliases.find('\n', at) - at);
    EXPECT_TRUE(target.ends_with(std::string("/") + row.page)) << target;
  }
}

class HelpButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kSettingsInMemory);
    if (!EnsureGui()) GTEST_SKIP() << "no display";
    env_.Set("VORLEX_HELP_VIEWER", viewer_.script());
  }
  void TearDown() override { CoFreeUnusedLibraries(); }

  void Register(std::initializer_list<const char*> libraries) {
    for (const char* library : libraries) {
      std::string error;
      ASSERT_EQ(RegisterServerLibrary(library, false, &error), S_OK) << error;
    }
  }

  TempInstallation installation_;
  FakeHelpViewer viewer_{installation_.root()};
  ScopedEnvForTesting env_;
};

TEST_F(HelpButtonTest, TheKeywordEditorOpensTheBuiltHelpFileAtItsContext) {
  Register({TOPICORE_LIBRARY, TEMPLATE_STORE_LIBRARY, TMPLADVICE_LIBRARY});
  StoreContent content;
  content.directions = {{1, "English-Russian", "en-ru", {{"LAW", {}, {{"SDBWORDS", "court"}}}}}};
  ASSERT_EQ(WriteStoreContent(TemplateStorePath(), content), StoreStatus::kOk);
  ComPtr<IVorlex5TemplateAnalyzer> analyzer;
  ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TemplateSemiAnalyzer, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IVorlex5TemplateAnalyzer, analyzer.put_void()),
            S_OK);
  ScopedVariant dir;
  dir.SetI4(1);
  ScopedBstr client(BstrFromAnsi("client"));
  ASSERT_EQ(analyzer->Initialize(client.get(), *dir.get()), S_OK);
  bool pressed = false;
  WhenModalDialogRuns([&](wxDialog& dialog) {
    pressed = PressDialogButton(dialog, wxID_HELP);
    dialog.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(analyzer->DlgSetup(), S_OK);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(viewer_.WaitForArguments(),
            "-c\n" + std::to_string(kKeywordEditorHelpContext) + "\n" +
                HelpFileOf(TMPLADVICE_LIBRARY) + "\n");
}

TEST_F(HelpButtonTest, TheAnalyzerChoiceOpensTheBuiltHelpFileAtItsContext) {
  Register({TMPLGUESS_LIBRARY, TMPLBROKER_LIBRARY});
  ComPtr<IVorlex5TemplateAnalyzerProvider> provider;
  ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TemplateAnalyzerProvider, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IVorlex5TemplateAnalyzerProvider, provider.put_void()),
            S_OK);
  bool pressed = false;
  WhenModalDialogRuns([&](wxDialog& dialog) {
    pressed = PressDialogButton(dialog, wxID_HELP);
    PressDialogButton(dialog, wxID_CANCEL);
  });
  ScopedVariant chosen;
  chosen.SetI4(TEMPLANALYZERTYPE_AUTOANAL);
  ScopedBstr client(BstrFromAnsi("client"));
  provider->DlgSetup(client.get(), chosen.get());
  EXPECT_TRUE(pressed);
  EXPECT_EQ(viewer_.WaitForArguments(), "-c\n" + std::to_string(AnalyzerChoiceHelpContext()) + "\n" +
                                            HelpFileOf(TMPLBROKER_LIBRARY) + "\n");
}

}  // namespace
