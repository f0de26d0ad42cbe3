// vorlex-tmpl regsvr: registers or unregisters component libraries.
#include <cstdio>

#include "platform/com/self_registration.h"
#include "tools/vorlex_tmpl/cli/command_line.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/report/registry_text.h"

namespace {

constexpr char kUsage[] =
    "usage: vorlex-tmpl regsvr [--root DIR] [/u | --unregister] LIBRARY...\n"
    "  Calls each library's DllRegisterServer (or DllUnregisterServer) against the\n"
    "  installation's registry.\n";

}  // namespace

int RunRegsvr(const std::vector<std::string>& args) {
  std::string error;
  auto parsed =
      ParsedArguments::Parse(args, {{"/u", "--unregister", "--help"}, {"--root"}}, &error);
  if (!parsed || parsed->Has("--help") || parsed->positional().empty()) {
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    std::fputs(kUsage, parsed && parsed->Has("--help") ? stdout : stderr);
    return parsed && parsed->Has("--help") ? kExitOk : kExitUsage;
  }
  if (auto root = parsed->Value("--root")) UseInstallationRoot(*root);
  const bool unregister = parsed->Has("/u") || parsed->Has("--unregister");
  int failures = 0;
  for (const std::string& library : parsed->positional()) {
    std::string why;
    HRESULT hr = RegisterServerLibrary(library, unregister, &why);
    if (FAILED(hr)) {
      std::fprintf(stderr, "%s: %s (0x%08X)%s\n", library.c_str(), why.c_str(),
                   static_cast<unsigned>(hr), RegistryFailureCause(hr).c_str());
      ++failures;
    } else {
      std::printf("%s %s\n", unregister ? "unregistered" : "registered", library.c_str());
    }
  }
  return failures == 0 ? kExitOk : kExitInstallationError;
}
