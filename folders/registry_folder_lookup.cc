/*
 * Fetches single string values through one shared helper, whose local key object closes itself on
 * return. The public lookups choose the root, key path and value name. Only GetProductFolder
 * alters the text it gets back.
 */
#include "folders/registry_folder_lookup.h"

#include "folders/path_helpers.h"
#include "folders/product_registry.h"
#include "folders/registry_key.h"

namespace {

constexpr char kWindowsCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// The string value `name` of root\path, "" when the key or value is
// missing. The key is closed when `key` goes.
std::string ReadRegistryString(HKEY root, const char* path, const char* name) {
  RegistryKey key;
  if (!key.Open(root, path, KEY_READ)) return {};
  return key.ReadString(name, nullptr);
}

}  // namespace

std::string GetProductFolder(const char* name) {
  // Null is replaced here because ReadString would take it as the unnamed value.
  std::string folder = ReadRegistryString(HKEY_LOCAL_MACHINE, kProductFoldersKey,
                                          name != nullptr ? name : kFolderRoot);
  // An empty result stays empty, so callers can still tell a missing folder from a real one.
  AddTrailingSeparator(folder);
  return folder;
}

std::string GetProductAppPath(const char* name) {
  return ReadRegistryString(HKEY_LOCAL_MACHINE, kProductAppsKey, name);
}

std::string GetWindowsSetting(const char* name) {
  return ReadRegistryString(HKEY_LOCAL_MACHINE, kWindowsCurrentVersionKey, name);
}

std::string GetShellFolderSetting(const char* name, bool machine) {
  return ReadRegistryString(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                            kWindowsCurrentVersionKey, name);
}
