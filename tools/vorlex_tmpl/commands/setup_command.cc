// vorlex-tmpl setup and keywords: the two dialogs, the provider's choice of
// the analyzer kind and the semi-automatic analyzer's keyword editor.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/com/bstr_convert.h"
#include "platform/com/scoped_variant.h"
#include "tools/vorlex_tmpl/batch/analyzer_session.h"
#include "tools/vorlex_tmpl/cli/command_line.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/batch/direction_choice.h"

namespace {

constexpr char kSetupUsage[] =
    "usage: vorlex-tmpl setup [--client NAME] [--root DIR]\n"
    "  Opens the analyzer choice dialog of the provider for the client NAME (default\n"
    "  \"vorlex-tmpl\") and prints the kind chosen: auto or semi. The choice is not\n"
    "  stored: pass it to analyze --kind.\n"
    "  Exit: 0 chosen, 1 cancelled (also when no display can be opened), 3 the\n"
    "  provider is not installed.\n";

constexpr char kKeywordsUsage[] =
    "usage: vorlex-tmpl keywords [--dir DIRID|NAME] [--client NAME] [--root DIR]\n"
    "  Opens the keyword editor of the semi-automatic analyzer for the direction\n"
    "  (default: the template store's first): the word lists of the templates, which\n"
    "  the editor saves into the template store. Needs a display. Exit: 0 closed,\n"
    "  3 the analyzer or the store is not usable.\n";

}  // namespace

int RunSetup(const std::vector<std::string>& args) {
  std::optional<ParsedArguments> parsed;
  if (int code = ParseOptionsOnly(args, {{"--help"}, {"--client", "--root"}}, kSetupUsage, &parsed);
      code >= 0) {
    return code;
  }
  std::string error;
  ComPtr<IVorlex5TemplateAnalyzerProvider> provider;
  if (!CreateProvider(&provider, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kExitInstallationError;
  }
  ScopedBstr client(BstrFromUtf8(parsed->Value("--client").value_or("vorlex-tmpl")));
  // Starts empty (no kind selected): the dialog writes a VT_I4 only on OK.
  ScopedVariant choice;
  const HRESULT hr = provider->DlgSetup(client.get(), choice.get());
  if (FAILED(hr)) {
    std::fprintf(stderr, "the choice dialog failed: %s\n", HresultText(hr).c_str());
    return kExitInstallationError;
  }
  if (choice.type() != VT_I4) {
    std::fputs("no kind chosen (cancelled, or no display)\n", stderr);
    return kExitNoResult;
  }
  const LONG value = choice.get()->lVal;
  if (value == TEMPLANALYZERTYPE_SEMIANAL)
    std::puts("semi");
  else if (value == TEMPLANALYZERTYPE_AUTOANAL)
    std::puts("auto");
  else
    std::printf("%ld (no kind selected)\n", static_cast<long>(value));
  return value == TEMPLANALYZERTYPE_SEMIANAL || value == TEMPLANALYZERTYPE_AUTOANAL ? kExitOk
                                                                                    : kExitNoResult;
}

int RunKeywords(const std::vector<std::string>& args) {
  std::optional<ParsedArguments> parsed;
  if (int code = ParseOptionsOnly(args, {{"--help"}, {"--client", "--dir", "--root"}},
                                  kKeywordsUsage, &parsed);
      code >= 0) {
    return code;
  }
  std::string error;
  StoreContent store;
  const StoreDirection* direction = nullptr;
  AnalyzerSession session;
  if (!ReadInstalledStore(&store, &error) ||
      (direction = ChooseDirection(store, parsed->Value("--dir"), &error)) == nullptr ||
      !session.Open(AnalyzerKind::kSemi, parsed->Value("--client").value_or("vorlex-tmpl"),
                    direction->dir_id, "", &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kExitInstallationError;
  }
  const HRESULT hr = session.analyzer()->DlgSetup();
  if (FAILED(hr)) {
    std::fprintf(stderr, "the keyword editor failed: %s\n", HresultText(hr).c_str());
    return kExitInstallationError;
  }
  return kExitOk;
}
