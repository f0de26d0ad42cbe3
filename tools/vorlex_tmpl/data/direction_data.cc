/*
 * Finds a direction's folder below the registered product folder, loads its information file and
 * checks that the keyword file behind each entry is a regular file. ReadDirectionData starts from
 * InstalledTdxFolder, joins the UTF-8 registry and store text into ANSI Windows-style paths, and
 * converts those to host paths to test the files and word the messages. The first problem ends the
 * check with false and one message, and *data can then be partly filled.
 */
#include "tools/vorlex_tmpl/data/direction_data.h"

#include <filesystem>

#include "auto_analyzer/direction_folder_name.h"
#include "auto_analyzer/template_info_file.h"
#include "folders/product_registry.h"
#include "platform/codepage/codepage.h"
#include "platform/fs/host_path.h"
#include "platform/fs/installation.h"
#include "tools/vorlex_tmpl/data/demo_content.h"
#include "tools/vorlex_tmpl/report/registry_text.h"
#include "tools/vorlex_tmpl/report/terminal_text.h"

namespace {

constexpr char kReinstallAdvice[] =
    "; reinstall the data (`vorlex-tmpl install --demo --force` for the demo)";

}  // namespace

std::string InstalledTdxFolder() {
  std::string folder =
      ReadRegistryText(HKEY_LOCAL_MACHINE, kProductFoldersKey, kFolderTdx).value_or("");
  // ReadDirectionData appends "DATA\" directly, so `C:\TDX` becomes `C:\TDX\`, while a path that
  // already ends in `/` stays as it is.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '\\';
  return folder;
}

bool ReadDirectionData(const StoreDirection& direction, DirectionData* data, std::string* error) {
  const std::string tdx = InstalledTdxFolder();
  if (tdx.empty()) {
    LONG read = ERROR_SUCCESS;
    // The value is read a second time for its status, because InstalledTdxFolder returns the same
    // empty string whatever kept it from being read.
    ReadRegistryText(HKEY_LOCAL_MACHINE, kProductFoldersKey, kFolderTdx, &read);
    std::error_code ec;
    if (read == ERROR_FILE_NOT_FOUND) {
      *error = "the installation records no \"TDX\" folder; run `vorlex-tmpl install`";
    } else if (std::filesystem::exists(MachineHivePath() + "-journal", ec)) {
      *error = "cannot read the machine hive " + MachineHivePath() +
               ": interrupted write: run `vorlex-tmpl store recover`";
    } else {
      *error = "cannot read the machine hive " + MachineHivePath() + ": " + RegistryErrorText(read);
    }
    return false;
  }
  // The folder name comes from the store, so it is checked before a path is built from it.
  if (!IsDirectionFolderBelowData(direction.folder)) {
    *error = "the folder \"" + TerminalSafe(direction.folder) + "\" of direction " +
             std::to_string(direction.dir_id) +
             " leads out of the data folder; the analyzers refuse it";
    return false;
  }
  data->folder_path = AnsiFromUtf8(tdx + "DATA\\" + direction.folder + "\\");
  const std::string info_path = data->folder_path + kTemplateInfoFileName;
  // Host paths are UTF-8 already (HostPath converts each component).
  const std::string info_host = HostPath(info_path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(info_host, ec)) {
    *error = "the template information file " + info_host + " of direction " +
             std::to_string(direction.dir_id) + " is missing" + kReinstallAdvice;
    return false;
  }
  CDynamicArray<TemplateEntry> entries;
  if (!ReadTemplateInfoFile(info_path, &entries)) {
    *error = "the template information file " + info_host +
             " is damaged (not a valid \"infobdb.tdx\": wrong size, header or trailer)" +
             kReinstallAdvice;
    return false;
  }
  data->entries.clear();
  // The array counts from 1, so the last entry is at GetSize() itself.
  for (std::int32_t i = 1; i <= entries.GetSize(); ++i) {
    const TemplateEntry& entry = entries.ElementAt(i);
    const std::string keyword_host = HostPath(data->folder_path + entry.keyword_file_name);
    if (!std::filesystem::is_regular_file(keyword_host, ec)) {
      *error = "the keyword file " + keyword_host + " (dictionary " +
               Utf8FromAnsi(entry.name_tag) + ", listed in " + info_host +
               ") is missing" + kReinstallAdvice;
      return false;
    }
    // Added only once its keyword file was found: a failure at the third entry leaves the first
    // two in data->entries.
    data->entries.push_back(entry);
  }
  return true;
}
