// vorlex-tmpl store: imports and exports the installation's template store
// as JSON (the form described in store_json.h).
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "template_store/store_database.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/data/host_file.h"
#include "tools/vorlex_tmpl/data/store_json.h"

namespace {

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

int Export(const std::string* path) {
  const std::string store = TemplateStorePath();
  StoreContent content;
  const StoreStatus status = ReadStoreContent(store, &content);
  if (status != StoreStatus::kOk) {
    PrintErrorf("%s: %s", store.c_str(), StoreStatusText(status));
    return kExitInstallationError;
  }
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

}  // namespace

void AddStoreCommands(CommandSet& commands) {
  CLI::App* store = commands.AddGroup("store", "import or export the template store as JSON");
  auto import_path = std::make_shared<std::string>();
  CLI::App* import = commands.Add("import", "fill the template store from JSON", kImportDetails,
                                  [import_path] { return Import(*import_path); }, store);
  import->add_option("FILE", *import_path, "the store as JSON")->type_name("FILE.json")->required();
  auto export_path = std::make_shared<std::optional<std::string>>();
  CLI::App* export_ = commands.Add("export", "write the template store as JSON", kExportDetails,
                                   [export_path] {
                                     return Export(*export_path ? &**export_path : nullptr);
                                   },
                                   store);
  export_->add_option("FILE", *export_path, "where to write (default: standard output)")
      ->type_name("FILE.json");
}
