// vorlex-tmpl install: makes an installation, or brings one up to date.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "folders/product_registry.h"
#include "platform/codepage/codepage.h"
#include "platform/com/self_registration.h"
#include "platform/fs/installation.h"
#include "platform/registry/registry_transaction.h"
#include "template_store/store_database.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/data/component_manifest.h"
#include "tools/vorlex_tmpl/data/demo_content.h"
#include "tools/vorlex_tmpl/data/demo_install.h"
#include "tools/vorlex_tmpl/report/registry_text.h"

namespace fs = std::filesystem;

namespace {

constexpr char kDetails[] =
    "Makes the installation folder (default: $VORLEX_HOME, else ~/.local/share/vorlex):\n"
    "the machine hive, the product folders \"Root\", \"RootLocal\" and \"TDX\", and the\n"
    "registration of every component library. Running it again changes nothing; a folder\n"
    "value that differs from the one it would write is kept unless --force is given.\n"
    "--demo also installs the demo data: the template store gets its directions and\n"
    "templates (with their \"SDBWORDS\" word lists), and TDX/DATA/<direction folder>/\n"
    "the compiled keyword files and \"infobdb.tdx\". A store with other content or a\n"
    "data file with other bytes is a user's data: then nothing of the demo is written,\n"
    "the command names what would be overwritten and exits with 3; --force replaces\n"
    "them. The demo source is <program folder>/../share/vorlex/demo, else the\n"
    "checkout's data/ folder; --demo-source DIR names another.\n"
    "Exit: 0 installed, 3 the installation could not be made or completed.";

// demo_source stays empty unless --demo-source is given, so FindDemoSource can tell a chosen
// folder from the default search.
struct InstallOptions {
  bool demo = false;
  bool force = false;
  std::optional<std::string> demo_source;
};

// Writes one product folder value unless it already holds something else.
bool EnsureFolderValue(const std::string& name, const std::string& wanted, bool force) {
  LONG error = 0;
  auto current = ReadRegistryText(HKEY_LOCAL_MACHINE, kProductFoldersKey, name, &error);
  // Nothing is written or printed when the value is already right, which makes a repeated install
  // quiet for its folders.
  if (current && *current == wanted) return true;
  // Keeping a differing value counts as success: true lets the installation go on with the user's
  // folder. Only a failed write returns false.
  if (current && !force) {
    PrintErrorf("kept folder \"%s\" = %s (differs from %s; --force replaces it)",
                name.c_str(), current->c_str(), wanted.c_str());
    return true;
  }
  LONG result = WriteRegistryText(HKEY_LOCAL_MACHINE, kProductFoldersKey, name, wanted);
  if (result != ERROR_SUCCESS) {
    PrintErrorf("cannot write folder \"%s\" to the machine hive %s (error %ld)",
                name.c_str(), MachineHivePath().c_str(), static_cast<long>(result));
    return false;
  }
  std::printf("folder \"%s\" = %s\n", name.c_str(), wanted.c_str());
  return true;
}

// The order matters: checks and the demo source come first, then the folders on disk, then one
// registry transaction, and the demo data last. Every return before Commit leaves the registry
// unchanged, though folders already made on disk stay.
int RunInstall(const InstallOptions& options) {
  std::string error;
  const fs::path root = InstallationFolder();
  const bool force = options.force;
  // The folders are registry values in the ANSI code page, and every path
  // the components build starts from them: a folder name the code page
  // cannot hold would be recorded with '?' and found by nothing.
  if (Utf8FromAnsi(AnsiFromUtf8(root.string())) != root.string()) {
    // The test converts the path to ANSI and back. Under code page 1251 a Japanese letter comes
    // back as '?', so the two strings differ and the folder is refused before anything is created.
    PrintErrorf("the installation folder %s has characters that code page %u cannot hold; "
                "choose another one with --root DIR (or VORLEX_HOME)",
                root.c_str(), GetACP());
    return kExitInstallationError;
  }

  // The demo is read and compiled first, so that a broken source changes
  // nothing in the installation.
  DemoContent demo;
  if (options.demo) {
    // An empty result means that no source was found. Both calls put their reason into error, so
    // one message serves for either failure.
    const std::string source = FindDemoSource(options.demo_source, &error);
    if (source.empty() || !LoadDemoContent(source, &demo, &error)) {
      PrintError(error);
      return kExitInstallationError;
    }
  }

  std::error_code ec;
  // Makes the root and TDX on the way. Folders that already exist are no error, so a second run
  // passes here too.
  fs::create_directories(root / "TDX" / "DATA", ec);
  if (ec) {
    PrintErrorf("cannot make the installation folder %s: %s", root.c_str(),
                ec.message().c_str());
    return kExitInstallationError;
  }
  // The recorded values end in a slash: for the root /srv/vx they are /srv/vx/ and, for the third
  // folder, /srv/vx/TDX/.
  const std::string root_text = root.string() + "/";
  // The folders and every library's registration are one registry
  // transaction: other programs see the old registration or the new one,
  // and a failure (or a kill) leaves the hive as it was.
  RegistryTransaction transaction;
  if (!EnsureFolderValue(kFolderRoot, root_text, force) ||
      !EnsureFolderValue(kFolderRootLocal, root_text, force) ||
      !EnsureFolderValue(kFolderTdx, root_text + "TDX/", force)) {
    return kExitInstallationError;
  }

  // Failure shows only in error, not in the returned list, so error must still be empty when this
  // call is made.
  std::vector<std::string> libraries = ReadComponentManifest(&error);
  if (!error.empty()) {
    PrintErrorf("%s: %s", error.c_str(),
                RunsFromBuildTree() ? "build the project first"
                                    : "the package is incomplete; install it again");
    return kExitInstallationError;
  }
  int failures = 0;
  // A failed library does not end the loop, so one run names all that fail. The count is checked
  // afterwards, and a single failure is enough to give up the whole transaction.
  for (const std::string& library : libraries) {
    std::string why;
    HRESULT hr = RegisterServerLibrary(library, /*unregister=*/false, &why);
    if (FAILED(hr)) {
      PrintErrorf("cannot register %s: %s%s", library.c_str(), why.c_str(),
                  RegistryFailureCause(hr).c_str());
      ++failures;
    } else {
      std::printf("registered %s\n", fs::path(library).filename().c_str());
    }
  }
  // Returning without Commit also drops the folder values and the libraries that did register,
  // even though lines announcing them have been printed.
  if (failures != 0) {
    PrintErrorf("nothing was registered: the machine hive %s is as it was",
                MachineHivePath().c_str());
    return kExitInstallationError;
  }
  // Up to here the changes exist only inside the transaction. The installation may be reported as
  // ready only after this has succeeded.
  const LONG committed = transaction.Commit();
  if (committed != ERROR_SUCCESS) {
    PrintErrorf("cannot write the registration to the machine hive %s: %s",
                MachineHivePath().c_str(), RegistryErrorText(committed).c_str());
    return kExitInstallationError;
  }
  std::printf("installation ready at %s (%zu component libraries)\n", root.c_str(),
              libraries.size());
  if (!options.demo) return kExitOk;
  // The value is read back because EnsureFolderValue may have kept a different TDX folder of the
  // user's, and the demo files belong in that one. The default serves only when the read gives
  // nothing.
  const std::string tdx = ReadRegistryText(HKEY_LOCAL_MACHINE, kProductFoldersKey, kFolderTdx)
                              .value_or(root_text + "TDX/");
  // The result becomes the exit code. The registration is committed by now, so a refusal here
  // leaves a working installation without the demo.
  return InstallDemoContent(demo, TemplateStorePath(), tdx, force);
}

}  // namespace

void AddInstallCommand(CommandSet& commands) {
  // The parser writes into this object after the function has returned; the lambda's copy of the
  // pointer keeps it alive until RunInstall reads it.
  auto options = std::make_shared<InstallOptions>();
  CLI::App* command =
      commands.Add("install", "make or update an installation and register its components",
                   kDetails, [options] { return RunInstall(*options); });
  CLI::Option* demo = command->add_flag("--demo", options->demo, "also install the demo data");
  // With needs(demo) the parser refuses --demo-source without --demo, a combination in which
  // RunInstall would never look at the folder.
  command->add_option("--demo-source", options->demo_source, "where the demo data is read from")
      ->type_name("DIR")
      ->needs(demo);
  // One flag covers two decisions: it goes to EnsureFolderValue for the registry values and to
  // InstallDemoContent for the store and data files.
  command->add_flag("--force", options->force, "replace folder values and a user's data");
}
