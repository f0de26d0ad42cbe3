// vorlex-tmpl components: the component classes an installation has
// registered, and its product folders.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "folders/product_registry.h"
#include "platform/fs/host_path.h"
#include "platform/fs/installation.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "json/json_text.h"
#include "tools/vorlex_tmpl/data/library_version.h"
#include "tools/vorlex_tmpl/data/registered_classes.h"
#include "tools/vorlex_tmpl/report/registry_text.h"
#include "tools/vorlex_tmpl/report/terminal_text.h"

using vxjson::JsonQuote;

namespace {

constexpr char kDetails[] =
    "Lists the component classes registered in the installation (class identifier,\n"
    "ProgID, description, library, whether the library file exists and the version\n"
    "resource it carries) and the product folders.\n"
    "Exit: 0 listed, 3 there is no installation or its hive is damaged.";

// An absent version becomes the bare literal null, without quotes, so that the result can stand
// directly after "version": in the class object. Otherwise the braces are added here and JsonQuote
// quotes the three strings.
std::string VersionJson(const std::optional<LibraryVersion>& version) {
  if (!version) return "null";
  return "{\"comments\":" + JsonQuote(version->comments) +
         ",\"file_description\":" + JsonQuote(version->file_description) +
         ",\"product_version\":" + JsonQuote(version->product_version) + "}";
}

// The strings come out of the library file, not from this program, so each passes through
// TerminalSafe before it reaches the terminal.
std::string VersionText(const std::optional<LibraryVersion>& version) {
  if (!version) return "no version resource";
  return "version " + TerminalSafe(version->product_version) + ", " +
         TerminalSafe(version->file_description) + " (" + TerminalSafe(version->comments) + ")";
}

// The machine hive's state as one read shows it: ERROR_BADDB or
// ERROR_CANTREAD when it is damaged or cannot be read, which every later
// read would repeat (and turn into "(missing)" values).
LONG MachineHiveStatus() {
  HKEY key = nullptr;
  const LONG status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key);
  // A key is open only after success, so only then is there one to close. Any other status goes
  // back unchanged for the caller to judge.
  if (status == ERROR_SUCCESS) RegCloseKey(key);
  return status;
}

// Checks that the hive file exists, then that it can be read, and only then collects and prints.
// Both error exits therefore come before any of the listing, and a --json reader never gets half
// an object from them.
int RunComponents(bool json) {
  if (!std::filesystem::exists(MachineHivePath())) {
    PrintErrorf("no installation at %s: run \"vorlex-tmpl install\" first",
                InstallationFolder().c_str());
    return kExitInstallationError;
  }

  // Only these two statuses stop the command. With another failure, such as a "Software" key that
  // does not exist, the listing goes on and absent folder values show as missing.
  if (const LONG status = MachineHiveStatus(); status == ERROR_BADDB || status == ERROR_CANTREAD) {
    PrintErrorf("the registry hive %s is damaged or cannot be read (error %ld)",
                MachineHivePath().c_str(), static_cast<long>(status));
    return kExitInstallationError;
  }

  const std::vector<RegisteredClass> classes = RegisteredClasses();
  // The version note of each class's library file, where the file exists.
  std::vector<std::optional<LibraryVersion>> versions;
  for (const RegisteredClass& c : classes) {
    // One element is pushed for every class, std::nullopt included, so that versions[i] belongs to
    // classes[i] in both output loops. Skipping the classes without a file would shift all later
    // versions.
    versions.push_back(c.library_exists ? ReadLibraryVersion(HostPath(c.library)) : std::nullopt);
  }
  const char* folder_names[] = {kFolderRoot, kFolderRootLocal, kFolderTdx};
  if (json) {
    std::printf("{\"installation\":%s,\"folders\":{", JsonQuote(InstallationFolder()).c_str());
    for (size_t i = 0; i < std::size(folder_names); ++i) {
      // A folder value that cannot be read becomes null here, where the text form prints
      // "(missing)".
      auto value = ReadRegistryText(HKEY_LOCAL_MACHINE, kProductFoldersKey, folder_names[i]);
      // The comma goes before every element but the first. The pointers from c_str() stay valid
      // because the temporary strings live until the whole printf call has ended.
      std::printf("%s%s:%s", i ? "," : "", JsonQuote(folder_names[i]).c_str(),
                  value ? JsonQuote(*value).c_str() : "null");
    }
    std::printf("},\"classes\":[");
    for (size_t i = 0; i < classes.size(); ++i) {
      const RegisteredClass& c = classes[i];
      // The last two fields are read together: library_exists false always comes with version
      // null, while true with null means that the file is there but no version was read from it.
      std::printf("%s{\"clsid\":%s,\"progid\":%s,\"description\":%s,\"library\":%s,"
                  "\"library_exists\":%s,\"version\":%s}",
                  i ? "," : "", JsonQuote(c.clsid).c_str(), JsonQuote(c.progid).c_str(),
                  JsonQuote(c.description).c_str(), JsonQuote(c.library).c_str(),
                  c.library_exists ? "true" : "false", VersionJson(versions[i]).c_str());
    }
    std::printf("]}\n");
    return kExitOk;
  }

  std::printf("installation %s\n", InstallationFolder().c_str());
  for (const char* name : folder_names) {
    auto value = ReadRegistryText(HKEY_LOCAL_MACHINE, kProductFoldersKey, name);
    // The name is padded to ten columns to line the values up; a longer name would be printed
    // whole, not cut.
    std::printf("  folder %-10s %s\n", name, value ? TerminalSafe(*value).c_str() : "(missing)");
  }
  std::printf("%zu registered component classes\n", classes.size());
  for (size_t i = 0; i < classes.size(); ++i) {
    const RegisteredClass& c = classes[i];
    std::printf("  %s  %-40s %s\n      %s%s\n", TerminalSafe(c.clsid).c_str(),
                TerminalSafe(c.progid).c_str(), TerminalSafe(c.description).c_str(),
                TerminalSafe(c.library).c_str(),
                c.library_exists ? "" : "  (library file missing)");
    // For an absent file the line above already says so; "no version resource" is kept for files
    // that exist.
    if (c.library_exists) std::printf("      %s\n", VersionText(versions[i]).c_str());
  }
  return kExitOk;
}

}  // namespace

void AddComponentsCommand(CommandSet& commands) {
  // The parser fills the flag after this function has returned. The lambda's copy of the
  // shared_ptr keeps the bool alive for that write and for the later read in RunComponents.
  auto json = std::make_shared<bool>(false);
  CLI::App* command =
      commands.Add("components", "list the registered component classes and product folders",
                   kDetails, [json] { return RunComponents(*json); });
  command->add_flag("--json", *json, "print one JSON object");
}
