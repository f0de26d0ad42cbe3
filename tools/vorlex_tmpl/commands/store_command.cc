// vorlex-tmpl store: imports and exports the installation's template store
// as JSON (the form described in store_json.h).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/installation.h"
#include "platform/registry/registry.h"
#include "template_store/store_database.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/data/host_file.h"
#include "tools/vorlex_tmpl/data/installation_lock.h"
#include "tools/vorlex_tmpl/data/store_json.h"
#include "tools/vorlex_tmpl/report/registry_text.h"

namespace {

// Import parses the whole JSON file into a StoreContent and only then replaces the installed store
// with it; Export goes the other way, from the store through StoreContent to JSON text. Recover
// needs no content: it has an interrupted write rolled back in the store first and in the machine
// hive second. The subcommands share no state beyond the installation's files, and
// AddStoreCommands puts them under one "store" group.
constexpr char kImportDetails[] =
    "Replaces the whole template store of the installation (templates.db) with the\n"
    "directions, templates, dictionaries and streams of FILE.json, in one transaction;\n"
    "a file with any error changes nothing.\n"
    "Exit: 0 imported, 3 the file or the store could not be used.";

constexpr char kExportDetails[] =
    "Writes the template store as JSON to FILE.json, or to standard output. Streams that\n"
    "are text in the ANSI code page appear as UTF-8 strings, others as\n"
    "{\"base64\": \"...\"}.\n"
    "Exit: 0 written, 3 the store could not be read or the file written.";

constexpr char kRecoverDetails[] =
    "Rolls back a write that was cut off (a killed program left the store's journal) in\n"
    "the store and the machine hive, which readers without write access cannot do; it\n"
    "needs write access and never loses committed content.\n"
    "Exit: 0 recovered (or nothing to do), 3 the store or the hive could not be recovered.";

int Import(const std::string& path) {
  std::string json;
  std::string error;
  if (!ReadHostFile(path, &json, &error)) {
    PrintErrorf("cannot read %s: %s", path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  StoreContent content;
  if (!StoreContentFromJson(json, &content, &error)) {
    PrintErrorf("%s:%s; nothing was imported", path.c_str(),
                error.c_str() + (error.rfind("line ", 0) == 0 ? 5 : 0));
    return kExitInstallationError;
  }
  const std::string store = TemplateStorePath();
  InstallationLock lock;  // no analysis reads the store half way through an install
  // Taken only after the file has been read and parsed, so a bad file never holds up other users
  // of the installation. The lock has to be held until WriteStoreContent has returned.
  if (!lock.Acquire(InstallationLock::Mode::kExclusive, &error)) {
    PrintErrorf("%s; nothing was imported", error.c_str());
    return kExitInstallationError;
  }
  const StoreStatus status = WriteStoreContent(store, content);
  if (status != StoreStatus::kOk) {
    PrintErrorf("%s: %s; nothing was imported", store.c_str(), StoreStatusText(status));
    return kExitInstallationError;
  }
  std::size_t templates = 0;
  for (const StoreDirection& direction : content.directions)
    templates += direction.templates.size();
  std::printf("imported %zu directions and %zu templates into %s\n", content.directions.size(),
              templates, store.c_str());
  return kExitOk;
}

// A null path means standard output.
int Export(const std::string* path) {
  const std::string store = TemplateStorePath();
  StoreContent content;
  const StoreStatus status = ReadStoreContent(store, &content);
  if (status != StoreStatus::kOk) {
    PrintErrorf("%s: %s", store.c_str(), StoreStatusText(status));
    return kExitInstallationError;
  }
  // Built in full before any output is opened, so a store that cannot be read leaves an existing
  // target file as it was.
  const std::string json = StoreContentToJson(content);
  if (path == nullptr) {
    std::fwrite(json.data(), 1, json.size(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitInstallationError;
  }
  std::string error;
  if (!WriteHostFile(*path, json, &error)) {
    PrintErrorf("cannot write %s: %s", path->c_str(), error.c_str());
    return kExitInstallationError;
  }
  return kExitOk;
}

// The machine hive rolls back an interrupted write when it is first read
// through a connection that may write; opening its root for writing makes
// one (only when the hive file exists: nothing is created).
bool RecoverMachineHive() {
  std::error_code ec;
  // Without a hive file there is nothing to roll back, and returning here comes before the open
  // for writing that could create one.
  if (!std::filesystem::exists(MachineHivePath(), ec)) return true;
  HKEY key = nullptr;
  LONG error = RegOpenKeyExA(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_ALL_ACCESS, &key);
  DWORD subkeys = 0;
  if (error == ERROR_SUCCESS) {
    // The subkey count is not used; the query is there to make the hive be read, since opening the
    // key alone need not do that.
    error = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr);
    // Closed whatever the query returned, but only when the open succeeded, as `key` is not valid
    // otherwise. The query's error is kept for the check below.
    RegCloseKey(key);
  }
  if (error == ERROR_SUCCESS) return true;
  PrintErrorf("cannot recover the machine hive %s: %s", MachineHivePath().c_str(),
              RegistryErrorText(error).c_str());
  return false;
}

int Recover() {
  const std::string store = TemplateStorePath();
  const StoreStatus status = RecoverStore(store);
  // Told apart from the other failures because the user can act on it: the interrupted write is
  // still there, and someone with write access has to run the command.
  if (status == StoreStatus::kInterrupted) {
    PrintErrorf("cannot recover %s: this user may not write it or its folder; run `vorlex-tmpl "
                "store recover` as the installation's owner",
                store.c_str());
    return kExitInstallationError;
  }
  if (status != StoreStatus::kOk) {
    PrintErrorf("%s: %s", store.c_str(), StoreStatusText(status));
    return kExitInstallationError;
  }
  // Reached only when the store is in order. RecoverMachineHive prints its own error, and the
  // closing message appears only when both parts succeeded.
  if (!RecoverMachineHive()) return kExitInstallationError;
  std::printf("the template store %s and the machine hive hold their last complete writes\n",
              store.c_str());
  return kExitOk;
}

}  // namespace

// The group returned here is passed as the parent of each subcommand, which makes them `store
// import`, `store export` and `store recover`.
void AddStoreCommands(CommandSet& commands) {
  CLI::App* store =
      commands.AddGroup("store", "import, export or recover the template store");
  auto import_path = std::make_shared<std::string>();
  CLI::App* import = commands.Add("import", "fill the template store from JSON", kImportDetails,
                                  [import_path] { return Import(*import_path); }, store);
  import->add_option("FILE", *import_path, "the store as JSON")->type_name("FILE.json")->required();
  // Optional, unlike the import path, because leaving out FILE has a meaning of its own.
  auto export_path = std::make_shared<std::optional<std::string>>();
  CLI::App* export_ = commands.Add("export", "write the template store as JSON", kExportDetails,
                                   [export_path] {
                                     // The first star reaches the optional and the second its
                                     // string, whose address is passed on; without a FILE, Export
                                     // gets null. The callback's share of the optional keeps the
                                     // string alive during the call.
                                     return Export(*export_path ? &**export_path : nullptr);
                                   },
                                   store);
  export_->add_option("FILE", *export_path, "where to write (default: standard output)")
      ->type_name("FILE.json");
  commands.Add("recover", "roll back a write to the store or the hive that was cut off",
               kRecoverDetails, [] { return Recover(); }, store);
}
