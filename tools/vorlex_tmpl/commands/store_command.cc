// vorlex-tmpl store: imports and exports the installation's template store
// as JSON (the form described in store_json.h).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/installation.h"
#include "platform/registry/registry.h"
#include "template_store/store_database.h"
#include "tools/vorlex_tmpl/cli/command_line.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/data/host_file.h"
#include "tools/vorlex_tmpl/data/installation_lock.h"
#include "tools/vorlex_tmpl/data/store_json.h"
#include "tools/vorlex_tmpl/report/registry_text.h"

namespace {

constexpr char kUsage[] =
    "usage: vorlex-tmpl store import FILE.json [--root DIR]\n"
    "       vorlex-tmpl store export [FILE.json] [--root DIR]\n"
    "       vorlex-tmpl store recover [--root DIR]\n"
    "  import replaces the whole template store of the installation (templates.db) with\n"
    "  the directions, templates, dictionaries and streams of FILE.json, in one\n"
    "  transaction; a file with any error changes nothing. export writes the store as\n"
    "  JSON to FILE.json, or to standard output. Streams that are text in the ANSI code\n"
    "  page appear as UTF-8 strings, others as {\"base64\": \"...\"}. recover rolls back\n"
    "  a write that was cut off (a killed program left the store's journal) in the\n"
    "  store and the machine hive, which readers without write access cannot do; it\n"
    "  needs write access and never loses committed content.\n";

int Import(const std::string& path) {
  std::string json;
  std::string error;
  if (!ReadHostFile(path, &json, &error)) {
    std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  StoreContent content;
  if (!StoreContentFromJson(json, &content, &error)) {
    std::fprintf(stderr, "%s:%s\nnothing was imported\n", path.c_str(),
                 error.c_str() + (error.rfind("line ", 0) == 0 ? 5 : 0));
    return kExitInstallationError;
  }
  const std::string store = TemplateStorePath();
  InstallationLock lock;  // no analysis reads the store half way through an install
  if (!lock.Acquire(InstallationLock::Mode::kExclusive, &error)) {
    std::fprintf(stderr, "%s; nothing was imported\n", error.c_str());
    return kExitInstallationError;
  }
  const StoreStatus status = WriteStoreContent(store, content);
  if (status != StoreStatus::kOk) {
    std::fprintf(stderr, "%s: %s; nothing was imported\n", store.c_str(), StoreStatusText(status));
    return kExitInstallationError;
  }
  std::size_t templates = 0;
  for (const StoreDirection& direction : content.directions)
    templates += direction.templates.size();
  std::printf("imported %zu directions and %zu templates into %s\n", content.directions.size(),
              templates, store.c_str());
  return kExitOk;
}

int Export(const std::string* path) {
  const std::string store = TemplateStorePath();
  StoreContent content;
  const StoreStatus status = ReadStoreContent(store, &content);
  if (status != StoreStatus::kOk) {
    std::fprintf(stderr, "%s: %s\n", store.c_str(), StoreStatusText(status));
    return kExitInstallationError;
  }
  const std::string json = StoreContentToJson(content);
  if (path == nullptr) {
    std::fwrite(json.data(), 1, json.size(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitInstallationError;
  }
  std::string error;
  if (!WriteHostFile(*path, json, &error)) {
    std::fprintf(stderr, "cannot write %s: %s\n", path->c_str(), error.c_str());
    return kExitInstallationError;
  }
  return kExitOk;
}

// The machine hive rolls back an interrupted write when it is first read
// through a connection that may write; opening its root for writing makes
// one (only when the hive file exists: nothing is created).
bool RecoverMachineHive() {
  std::error_code ec;
  if (!std::filesystem::exists(MachineHivePath(), ec)) return true;
  HKEY key = nullptr;
  LONG error = RegOpenKeyExA(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_ALL_ACCESS, &key);
  DWORD subkeys = 0;
  if (error == ERROR_SUCCESS) {
    error = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
  }
  if (error == ERROR_SUCCESS) return true;
  std::fprintf(stderr, "cannot recover the machine hive %s: %s\n", MachineHivePath().c_str(),
               RegistryErrorText(error).c_str());
  return false;
}

int Recover() {
  const std::string store = TemplateStorePath();
  const StoreStatus status = RecoverStore(store);
  if (status == StoreStatus::kInterrupted) {
    std::fprintf(stderr,
                 "cannot recover %s: this user may not write it or its folder; run `vorlex-tmpl "
                 "store recover` as the installation's owner\n",
                 store.c_str());
    return kExitInstallationError;
  }
  if (status != StoreStatus::kOk) {
    std::fprintf(stderr, "%s: %s\n", store.c_str(), StoreStatusText(status));
    return kExitInstallationError;
  }
  if (!RecoverMachineHive()) return kExitInstallationError;
  std::printf("the template store %s and the machine hive hold their last complete writes\n",
              store.c_str());
  return kExitOk;
}

}  // namespace

int RunStore(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParsedArguments::Parse(args, {{"--help"}, {"--root"}}, &error);
  if (parsed && parsed->Has("--help")) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  const std::vector<std::string> none;
  const std::vector<std::string>& words = parsed ? parsed->positional() : none;
  const bool import = !words.empty() && words[0] == "import" && words.size() == 2;
  const bool export_ = !words.empty() && words[0] == "export" && words.size() <= 2;
  const bool recover = words.size() == 1 && words[0] == "recover";
  if (!parsed || !(import || export_ || recover)) {
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  if (auto root = parsed->Value("--root")) UseInstallationRoot(*root);
  if (import) return Import(words[1]);
  if (recover) return Recover();
  return Export(words.size() == 2 ? &words[1] : nullptr);
}
