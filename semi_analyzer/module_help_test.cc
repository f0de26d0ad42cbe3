/*
 * Checks the help path rewriting on literal paths, and the help requests through a fake viewer
 * whose received arguments are compared. RequestModuleHelp takes its file from the current module
 * state, so the request tests put the viewer's environment variable and a ModuleStateScope in
 * place before they call it.
 */
#include "semi_analyzer/module_help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/shell/scoped_env_for_testing.h"
#include "platform/ui/html_help.h"
#include "platform/ui/html_help_fake_viewer_for_testing.h"
#include "platform/ui/module_state.h"
#include "tests/support/temp_installation.h"

namespace {

// The keyword editor, dialog template 134.
static_assert(DialogHelpContext(134) == 131206);

// In "/lib/x.HLPHLP" the search goes on behind the first match, where "HLP" has no dot before it
// and therefore stays.
TEST(ModuleHelpTest, EveryHlpOfTheHelpPathBecomesChm) {
  const struct {
    const char* path;
    const char* help;
  } kRows[] = {
      {"/opt/vorlex/lib/libtmpladvice.HLP", "/opt/vorlex/lib/libtmpladvice.chm"},
      {"/a.HLP/libtmpladvice.HLP", "/a.chm/libtmpladvice.chm"},
      {"/lib/libtmpladvice.hlp", "/lib/libtmpladvice.hlp"},  // case counts
      {"/lib/x.HLPHLP", "/lib/x.chmHLP"},
      {"", ""},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(ChmHelpPath(row.path), row.help);
  }
}

TEST(ModuleHelpTest, OpensTheModulesHelpFileAtTheContextOrItsDefaultTopic) {
  TempInstallation installation;
  const FakeHelpViewer viewer(installation.root());
  ScopedEnvForTesting env;
  env.Set("VORLEX_HELP_VIEWER", viewer.script());
  ModuleState state;
  state.help_path = installation.Path("libtmpladvice.chm");
  // The temporary stream closes at the end of the statement, so the file exists before the first
  // request.
  std::ofstream(state.help_path) << "help";
  ModuleStateScope scope(&state);
  const struct {
    const char* name;
    UINT framework_command;
    std::string arguments;
  } kRequests[] = {
      {"context request", kHelpContextRequest, "-c\n131206\n" + state.help_path + "\n"},
      {"index request", 3, state.help_path + "\n"},
      {"no request kind", 0, state.help_path + "\n"},
  };
  for (const auto& request : kRequests) {
    SCOPED_TRACE(request.name);
    viewer.Forget();
    // The context number is 131072 + 134 = 131206. It is passed in every row but reaches the
    // viewer only for the context request.
    RequestModuleHelp(DialogHelpContext(134), request.framework_command);
    EXPECT_EQ(viewer.WaitForArguments(), request.arguments);
  }
}

TEST(ModuleHelpTest, AMissingHelpFileShowsNothing) {
  TempInstallation installation;
  const FakeHelpViewer viewer(installation.root());
  ScopedEnvForTesting env;
  env.Set("VORLEX_HELP_VIEWER", viewer.script());
  ModuleState state;
  state.help_path = installation.Path("libtmpladvice.chm");
  ModuleStateScope scope(&state);
  RequestModuleHelp(DialogHelpContext(134), kHelpContextRequest);
  // The status starts as S_OK, so the failure compared below must have been written by the call.
  HH_LAST_ERROR report = {sizeof(HH_LAST_ERROR), S_OK, nullptr};
  HtmlHelpA(nullptr, nullptr, HH_GET_LAST_ERROR, reinterpret_cast<DWORD_PTR>(&report));
  // 0x80070002 is the HRESULT form of the Win32 error "file not found".
  EXPECT_EQ(report.hr, MakeHresult(0x80070002));
  SysFreeString(report.description);
  EXPECT_FALSE(std::filesystem::exists(installation.Path("args.txt")));
}

}  // namespace
