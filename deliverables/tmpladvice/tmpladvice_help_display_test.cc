// The keyword editor's Help button as a client reaches it: a copy of
// libtmpladvice.so registered from a temporary installation, with its help
// file beside it, and a stand-in viewer (VORLEX_HELP_VIEWER) that records its
// arguments. Runs under xvfb-run; the case skips without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <wx/dialog.h>

#include "idl/identifiers.h"
#include "idl/template_analyzer.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "platform/shell/scoped_env_for_testing.h"
#include "platform/ui/gui.h"
#include "platform/ui/html_help_fake_viewer_for_testing.h"
#include "platform/ui/modal_dialog_driver_for_testing.h"
#include "template_store/store_database.h"
#include "tests/support/temp_installation.h"

namespace {

// The framework's help command (57670) is wxWidgets' help button on the screen.
constexpr int kHelpButton = wxID_HELP;

TEST(TmpladviceHelpDisplayTest, HelpOpensTheChmFileBesideTheLibraryAtTheEditorsContext) {
  if (!EnsureGui()) GTEST_SKIP() << "no display";
  TempInstallation installation;
  const std::string library = installation.Path("libtmpladvice.so");
  std::filesystem::copy_file(TMPLADVICE_LIBRARY, library);
  const std::string help_file = installation.Path("libtmpladvice.chm");
  std::ofstream(help_file) << "help";
  for (const std::string& path : {std::string(TOPICORE_LIBRARY),
                                  std::string(TEMPLATE_STORE_LIBRARY), library}) {
    std::string error;
    ASSERT_EQ(RegisterServerLibrary(path, false, &error), S_OK) << error;
  }
  StoreContent content;
  content.directions = {{5, "English-Russian", "en-ru", {{"Legal", {}, {{"SDBWORDS", "court"}}}}}};
  ASSERT_EQ(WriteStoreContent(TemplateStorePath(), content), StoreStatus::kOk);
  const FakeHelpViewer viewer(installation.root());
  ScopedEnvForTesting env;
  env.Set("VORLEX_HELP_VIEWER", viewer.script());

  ComPtr<IVorlex5TemplateAnalyzer> analyzer;
  ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TemplateSemiAnalyzer, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IVorlex5TemplateAnalyzer, analyzer.put_void()),
            S_OK);
  ScopedVariant dir;
  dir.SetI4(5);
  ScopedBstr client(BstrFromAnsi("client"));
  ASSERT_EQ(analyzer->Initialize(client.get(), *dir.get()), S_OK);
  bool pressed = false;
  WhenModalDialogRuns([&](wxDialog& dialog) {
    pressed = PressDialogButton(dialog, kHelpButton);
    dialog.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(analyzer->DlgSetup(), S_OK);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(viewer.WaitForArguments(), "-c\n131206\n" + help_file + "\n");
  analyzer = nullptr;
  CoFreeUnusedLibraries();
}

}  // namespace
