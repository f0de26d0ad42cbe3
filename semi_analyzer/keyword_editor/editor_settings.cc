/*
 * Reads and writes the editor's remembered direction and template through the registry of the
 * current user. Each call opens the key, does its work and closes it again, so no handle and no
 * cached value outlives a call. Reading puts a default in place of whatever it cannot use, while
 * the two writers share one helper and report a failure to their caller.
 */
#include "semi_analyzer/keyword_editor/editor_settings.h"

#include <cstring>
#include <vector>

#include "platform/registry/registry.h"

namespace {

// The settings key, created when missing; read-only access when the hive
// refuses writing. Null when neither works.
HKEY OpenSettingsKey() {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kEditorSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    return key;
  }
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kEditorSettingsKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    return key;
  }
  return nullptr;
}

// The query succeeds for a value of another type that fits, so type and size are checked
// afterwards. A REG_DWORD of two bytes, for example, gives the fallback.
LONG ReadDword(HKEY key, const char* name, LONG fallback) {
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value) {
    return fallback;
  }
  return static_cast<LONG>(value);
}

// Asks for the size first, then for the data; a size of 0 has no text to fetch.
std::string ReadString(HKEY key, const char* name) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ || size == 0) {
    return {};
  }
  std::vector<BYTE> data(size);
  // The type is checked again because the value can change between the two queries; if it has
  // grown, the query fails and the result is empty.
  if (RegQueryValueExA(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return {};
  }
  // The text ends at its first zero byte.
  const char* text = reinterpret_cast<const char*>(data.data());
  // Bounded by size, because registry text need not end in a zero byte.
  return std::string(text, strnlen(text, size));
}

bool WriteValue(const char* name, DWORD type, const BYTE* data, DWORD size) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kEditorSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const bool written = RegSetValueExA(key, name, 0, type, data, size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return written;
}

}  // namespace

EditorSettings ReadEditorSettings() {
  EditorSettings settings;
  HKEY key = OpenSettingsKey();
  if (key == nullptr) return settings;
  settings.last_dir_id = ReadDword(key, kLastDirIdValue, 0);
  settings.last_template_name = ReadString(key, kLastTemplateNameValue);
  RegCloseKey(key);
  return settings;
}

bool WriteLastDirId(LONG dir_id) {
  const DWORD value = static_cast<DWORD>(dir_id);
  return WriteValue(kLastDirIdValue, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                    sizeof value);
}

bool WriteLastTemplateName(const std::string& name_ansi) {
  // The terminating zero is stored too, so an empty name takes one byte.
  return WriteValue(kLastTemplateNameValue, REG_SZ,
                    reinterpret_cast<const BYTE*>(name_ansi.c_str()),
                    static_cast<DWORD>(name_ansi.size() + 1));
}
