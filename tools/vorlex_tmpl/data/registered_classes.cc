/*
 * Lists the classes below HKEY_CLASSES_ROOT\CLSID together with their in-process library and
 * whether its file exists. SubkeyNames collects the key names and closes the key before
 * RegisteredClasses reads the values of each class.
 */
#include "tools/vorlex_tmpl/data/registered_classes.h"

#include <filesystem>

#include "platform/fs/host_path.h"
#include "platform/registry/registry.h"
#include "tools/vorlex_tmpl/report/registry_text.h"

namespace {

std::vector<std::string> SubkeyNames(HKEY root, const char* path) {
  std::vector<std::string> names;
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  for (DWORD index = 0;; ++index) {
    char name[261];
    // Set anew in each round, because RegEnumKeyExA takes the buffer size in it and returns the
    // name's length there.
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

}  // namespace

std::vector<RegisteredClass> RegisteredClasses() {
  std::vector<RegisteredClass> classes;
  for (const std::string& clsid : SubkeyNames(HKEY_CLASSES_ROOT, "CLSID")) {
    const std::string key = "CLSID\\" + clsid;
    auto library = ReadRegistryText(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "");
    if (!library) continue;
    RegisteredClass entry;
    entry.clsid = clsid;
    entry.library = *library;
    // ProgID and description are optional and stay empty when absent; only a missing library entry
    // skips the class.
    entry.progid = ReadRegistryText(HKEY_CLASSES_ROOT, key + "\\ProgID", "").value_or("");
    entry.description = ReadRegistryText(HKEY_CLASSES_ROOT, key, "").value_or("");
    std::error_code ec;
    // The converted path serves the file test alone; entry.library keeps the registered spelling.
    entry.library_exists = std::filesystem::is_regular_file(HostPath(*library), ec);
    classes.push_back(entry);
  }
  return classes;
}
