// vorlex-tmpl regsvr: registers or unregisters component libraries.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/self_registration.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/data/component_manifest.h"
#include "tools/vorlex_tmpl/report/registry_text.h"

namespace fs = std::filesystem;

namespace {

// Each word of the command line goes through LibraryPath and on to RegisterServerLibrary, with one
// flag that switches between registering and unregistering. The word /u arrives among the library
// names, so the callback turns it into the flag and RunRegsvr passes over it. A library that fails
// is reported and counted, and the ones after it are still handled.
constexpr char kDetails[] =
    "Calls each library's DllRegisterServer (or DllUnregisterServer with -u, --unregister\n"
    "or /u) against the installation's registry. A LIBRARY is a path, or the name of one\n"
    "of the installation's component libraries as `install` prints it (libtmplbroker.so,\n"
    "or tmplbroker).\n"
    "Exit: 0 every library done, 3 some could not be (un)registered.";

struct RegsvrOptions {
  bool unregister = false;
  std::vector<std::string> libraries;
};

// A bare name ("libtmplguess.so", "tmplguess") that is no file here names the
// component library of that name from the installation's list.
std::string LibraryPath(const std::string& word) {
  std::error_code ec;
  // A word with a slash, or one that names an existing file, is taken as a path and wins over the
  // installation's list.
  if (word.find('/') != std::string::npos || fs::exists(word, ec)) return word;
  std::string error;
  for (const std::string& listed : ReadComponentManifest(&error)) {
    const std::string name = fs::path(listed).filename().string();
    // "tmplguess" matches a listed path that ends in libtmplguess.so, as does the full file name.
    // With no match the word is returned unchanged, and RegisterServerLibrary gets it as it was
    // typed.
    if (name == word || name == "lib" + word + ".so") return listed;
  }
  return word;
}

int RunRegsvr(const RegsvrOptions& options) {
  int failures = 0, named = 0;
  for (const std::string& word : options.libraries) {
    if (word == "/u") continue;
    ++named;
    const std::string library = LibraryPath(word);
    std::string why;
    HRESULT hr = RegisterServerLibrary(library, options.unregister, &why);
    if (FAILED(hr)) {
      PrintErrorf("%s: %s (0x%08X)%s", library.c_str(), why.c_str(), static_cast<unsigned>(hr),
                  RegistryFailureCause(hr).c_str());
      ++failures;
    } else {
      std::printf("%s %s\n", options.unregister ? "unregistered" : "registered", library.c_str());
    }
  }
  // A lone /u satisfies the parser's required LIBRARY but names nothing to work on, so that case
  // is caught here.
  if (named == 0) {
    PrintError("regsvr: name the libraries to (un)register");
    return kExitUsage;
  }
  return failures == 0 ? kExitOk : kExitInstallationError;
}

}  // namespace

void AddRegsvrCommand(CommandSet& commands) {
  auto options = std::make_shared<RegsvrOptions>();
  CLI::App* command =
      commands.Add("regsvr", "register or unregister component libraries", kDetails, [options] {
        // "/u" as the Windows tool spells it.
        for (const std::string& word : options->libraries) options->unregister |= word == "/u";
        return RunRegsvr(*options);
      });
  command->add_flag("-u,--unregister", options->unregister, "unregister instead");
  command->add_option("LIBRARY", options->libraries, "component libraries")->required();
}
