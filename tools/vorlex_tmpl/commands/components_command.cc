// vorlex-tmpl components: the component classes an installation has
// registered, and its product folders.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "folders/product_registry.h"
#include "platform/fs/host_path.h"
#include "platform/fs/installation.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/json/json_text.h"
#include "tools/vorlex_tmpl/report/registry_text.h"

namespace {

constexpr char kDetails[] =
    "Lists the component classes registered in the installation (class identifier,\n"
    "ProgID, description, library and whether the library file exists) and the\n"
    "product folders.\n"
    "Exit: 0 listed, 3 there is no installation.";

struct RegisteredClass {
  std::string clsid, progid, description, library;
  bool library_exists = false;
};

std::vector<std::string> SubkeyNames(HKEY root, const char* path) {
  std::vector<std::string> names;
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  for (DWORD index = 0;; ++index) {
    char name[261];
    DWORD size = sizeof name;
    if (RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    names.emplace_back(name, size);
  }
  RegCloseKey(key);
  return names;
}

std::vector<RegisteredClass> RegisteredClasses() {
  std::vector<RegisteredClass> classes;
  for (const std::string& clsid : SubkeyNames(HKEY_CLASSES_ROOT, "CLSID")) {
    const std::string key = "CLSID\\" + clsid;
    auto library = ReadRegistryText(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "");
    if (!library) continue;
    RegisteredClass entry;
    entry.clsid = clsid;
    entry.library = *library;
    entry.progid = ReadRegistryText(HKEY_CLASSES_ROOT, key + "\\ProgID", "").value_or("");
    entry.description = ReadRegistryText(HKEY_CLASSES_ROOT, key, "").value_or("");
    std::error_code ec;
    entry.library_exists = std::filesystem::is_regular_file(HostPath(*library), ec);
    classes.push_back(entry);
  }
  return classes;
}

int RunComponents(bool json) {
  if (!std::filesystem::exists(MachineHivePath())) {
    PrintErrorf("no installation at %s: run \"vorlex-tmpl install\" first",
                InstallationFolder().c_str());
    return kExitInstallationError;
  }

  const std::vector<RegisteredClass> classes = RegisteredClasses();
  const char* folder_names[] = {kFolderRoot, kFolderRootLocal, kFolderTdx};
  if (json) {
    std::printf("{\"installation\":%s,\"folders\":{", JsonQuote(InstallationFolder()).c_str());
    for (size_t i = 0; i < std::size(folder_names); ++i) {
      auto value = ReadRegistryText(HKEY_LOCAL_MACHINE, kProductFoldersKey, folder_names[i]);
      std::printf("%s%s:%s", i ? "," : "", JsonQuote(folder_names[i]).c_str(),
                  value ? JsonQuote(*value).c_str() : "null");
    }
    std::printf("},\"classes\":[");
    for (size_t i = 0; i < classes.size(); ++i) {
      const RegisteredClass& c = classes[i];
      std::printf("%s{\"clsid\":%s,\"progid\":%s,\"description\":%s,\"library\":%s,"
                  "\"library_exists\":%s}",
                  i ? "," : "", JsonQuote(c.clsid).c_str(), JsonQuote(c.progid).c_str(),
                  JsonQuote(c.description).c_str(), JsonQuote(c.library).c_str(),
                  c.library_exists ? "true" : "false");
    }
    std::printf("]}\n");
    return kExitOk;
  }

  std::printf("installation %s\n", InstallationFolder().c_str());
  for (const char* name : folder_names) {
    auto value = ReadRegistryText(HKEY_LOCAL_MACHINE, kProductFoldersKey, name);
    std::printf("  folder %-10s %s\n", name, value ? value->c_str() : "(missing)");
  }
  std::printf("%zu registered component classes\n", classes.size());
  for (const RegisteredClass& c : classes) {
    std::printf("  %s  %-40s %s\n      %s%s\n", c.clsid.c_str(), c.progid.c_str(),
                c.description.c_str(), c.library.c_str(),
                c.library_exists ? "" : "  (library file missing)");
  }
  return kExitOk;
}

}  // namespace

void AddComponentsCommand(CommandSet& commands) {
  auto json = std::make_shared<bool>(false);
  CLI::App* command =
      commands.Add("components", "list the registered component classes and product folders",
                   kDetails, [json] { return RunComponents(*json); });
  command->add_flag("--json", *json, "print one JSON object");
}
