// vorlex-tmpl setup and keywords: the two dialogs, the provider's choice of
// the analyzer kind and the semi-automatic analyzer's keyword editor.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "tools/vorlex_tmpl/batch/analyzer_session.h"
#include "tools/vorlex_tmpl/batch/direction_choice.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/commands/kind_dialog.h"

namespace {

// Both commands test for a display first, then obtain what their dialog needs and run it until it
// closes. RunSetup needs only the provider and turns the three dialog results into exit codes.
// RunKeywords needs a direction from the installed store and an open session with the
// semi-automatic analyzer, whose own setup dialog is the editor.
constexpr char kSetupDetails[] =
    "Opens the analyzer choice dialog of the provider for the client NAME (default\n"
    "\"vorlex-tmpl\") with the kind the client uses selected: the one chosen here\n"
    "before, else auto. Prints the kind chosen with OK, auto or semi, and stores it for\n"
    "the client in the user's registry; analyze and adjust use it when --kind is not\n"
    "given.\n"
    "Exit: 0 chosen, 1 cancelled, 3 no display, or the provider is not installed.";

constexpr char kKeywordsDetails[] =
    "Opens the keyword editor of the semi-automatic analyzer for the direction\n"
    "(default: the template store's first): the word lists of the templates, which\n"
    "the editor saves into the template store. Needs a display.\n"
    "Exit: 0 closed, 3 no display, or the analyzer or the store is not usable.";

// Used as a printf format by both commands; the %s takes the name of the dialog.
constexpr char kNoDisplay[] =
    "no display: %s needs one (DISPLAY or WAYLAND_DISPLAY names none that can be opened)";

int RunSetup(const std::string& client) {
  // Tested before the provider is created, so a missing display gets its own message rather than
  // surfacing as a failure of the dialog.
  if (!DisplayReachable()) {
    PrintErrorf(kNoDisplay, "the analyzer choice dialog");
    return kExitInstallationError;
  }
  std::string error;
  ComPtr<IVorlex5TemplateAnalyzerProvider> provider;
  if (!CreateProvider(&provider, &error)) {
    PrintError(error);
    return kExitInstallationError;
  }
  AnalyzerKind chosen = AnalyzerKind::kAuto;
  // `chosen` is read only for kChosen, the one result that sets it. kFailed leaves the switch to
  // reach the error output below.
  switch (ChooseAnalyzerKind(provider.get(), client, &chosen, &error)) {
    case KindDialogResult::kChosen:
      std::puts(AnalyzerKindName(chosen));
      return kExitOk;
    case KindDialogResult::kCancelled:
      PrintNote("cancelled: no kind chosen");
      return kExitNoResult;
    case KindDialogResult::kFailed:
      break;
  }
  PrintError(error);
  return kExitInstallationError;
}

struct KeywordsOptions {
  std::optional<std::string> dir;
  std::string client = "vorlex-tmpl";
};

int RunKeywords(const KeywordsOptions& options) {
  if (!DisplayReachable()) {
    PrintErrorf(kNoDisplay, "the keyword editor");
    return kExitInstallationError;
  }
  std::string error;
  StoreContent store;
  const StoreDirection* direction = nullptr;
  AnalyzerSession session;
  // Each step needs the one before it: the direction is looked up in the store just read, and the
  // session opens with that direction's dir_id. The first failure ends the chain with its text in
  // `error`.
  if (!ReadInstalledStore(&store, &error) ||
      (direction = ChooseDirection(store, options.dir, &error)) == nullptr ||
      !session.Open(AnalyzerKind::kSemi, options.client, direction->dir_id, "", &error)) {
    PrintError(error);
    return kExitInstallationError;
  }
  // The session was opened for kSemi whatever kind is stored for the client, because the editor
  // belongs to that analyzer. FAILED is true only for error codes, so a success code other than
  // S_OK also ends with exit 0.
  const HRESULT hr = session.analyzer()->DlgSetup();
  if (FAILED(hr)) {
    PrintErrorf("the keyword editor failed: %s", HresultText(hr).c_str());
    return kExitInstallationError;
  }
  return kExitOk;
}

}  // namespace

// The string's initial value is the default client when --client is not given. The callback shares
// ownership of it, so it is still there when the command runs.
void AddSetupCommand(CommandSet& commands) {
  auto client = std::make_shared<std::string>("vorlex-tmpl");
  CLI::App* command = commands.Add("setup", "choose the analyzer kind in the provider's dialog",
                                   kSetupDetails, [client] { return RunSetup(*client); });
  command->add_option("--client", *client, "the client the kind is chosen for")->type_name("NAME");
}

void AddKeywordsCommand(CommandSet& commands) {
  auto options = std::make_shared<KeywordsOptions>();
  CLI::App* command =
      commands.Add("keywords", "edit the semi-automatic analyzer's word lists (dialog)",
                   kKeywordsDetails, [options] { return RunKeywords(*options); });
  command->add_option("--dir", options->dir, "the direction (default: the store's first)")
      ->type_name("DIRID|NAME");
  command->add_option("--client", options->client, "the client the analyzer is set up for")
      ->type_name("NAME");
}
