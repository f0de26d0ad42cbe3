#include "com_frame/registrar.h"

#include <vector>

namespace {

constexpr REGSAM kReadWrite = KEY_READ | KEY_WRITE;

class KeyCloser {
 public:
  explicit KeyCloser(HKEY key) : key_(key) {}
  ~KeyCloser() { RegCloseKey(key_); }
  KeyCloser(const KeyCloser&) = delete;  // closes its key once
  KeyCloser& operator=(const KeyCloser&) = delete;

 private:
  HKEY key_;
};

LONG SetValue(HKEY key, const char* name, const RegistryScriptValue& value) {
  if (value.type == RegistryScriptValue::Type::kDword) {
    const DWORD number = value.number;
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                          sizeof number);
  }
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                        static_cast<DWORD>(value.text.size() + 1));
}

LONG RegisterKey(HKEY parent, const RegistryScriptKey& key) {
  if (key.rule == RegistryKeyRule::kDelete || key.rule == RegistryKeyRule::kForceRemove) {
    const LONG status = DeleteRegistryTree(parent, key.name);
    if (status != ERROR_SUCCESS || key.rule == RegistryKeyRule::kDelete) return status;
  }
  HKEY handle = nullptr;
  LONG status = RegCreateKeyExA(parent, key.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                kReadWrite, nullptr, &handle, nullptr);
  if (status != ERROR_SUCCESS) return status;
  KeyCloser closer(handle);
  if (key.default_value) {
    status = SetValue(handle, nullptr, *key.default_value);
    if (status != ERROR_SUCCESS) return status;
  }
  for (const RegistryScriptNamedValue& named : key.values) {
    status = SetValue(handle, named.name.c_str(), named.value);
    if (status != ERROR_SUCCESS) return status;
  }
  for (const RegistryScriptKey& subkey : key.subkeys) {
    status = RegisterKey(handle, subkey);
    if (status != ERROR_SUCCESS) return status;
  }
  return ERROR_SUCCESS;
}

LONG FirstFailure(LONG first, LONG next) {
  return first != ERROR_SUCCESS ? first : next == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : next;
}

bool HasSubkeys(HKEY key) {
  DWORD subkeys = 0;
  return RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
         subkeys > 0;
}

// Removes what the script lists below `key` (open); the first failure.
LONG UnregisterContent(HKEY key, const RegistryScriptKey& script_key);

LONG UnregisterKey(HKEY parent, const RegistryScriptKey& key) {
  switch (key.rule) {
    case RegistryKeyRule::kDelete:
      return ERROR_SUCCESS;
    case RegistryKeyRule::kForceRemove:
      return DeleteRegistryTree(parent, key.name);
    case RegistryKeyRule::kNoRemove:
    case RegistryKeyRule::kNormal:
      break;
  }
  HKEY handle = nullptr;
  LONG status = RegOpenKeyExA(parent, key.name.c_str(), 0, kReadWrite, &handle);
  if (status == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (status != ERROR_SUCCESS) return status;
  status = UnregisterContent(handle, key);
  const bool keep = key.rule == RegistryKeyRule::kNoRemove || HasSubkeys(handle);
  RegCloseKey(handle);
  if (keep) return status;
  return FirstFailure(status, RegDeleteKeyA(parent, key.name.c_str()));
}

LONG UnregisterContent(HKEY key, const RegistryScriptKey& script_key) {
  LONG status = ERROR_SUCCESS;
  for (const RegistryScriptNamedValue& named : script_key.values) {
    status = FirstFailure(status, RegDeleteValueA(key, named.name.c_str()));
  }
  for (const RegistryScriptKey& subkey : script_key.subkeys) {
    status = FirstFailure(status, UnregisterKey(key, subkey));
  }
  return status;
}

HRESULT ParseFailure(const std::string& message, std::string* error) {
  if (error != nullptr) *error = message;
  return kRegistryScriptSyntaxError;
}

}  // namespace

LONG DeleteRegistryTree(HKEY parent, const std::string& name) {
  HKEY handle = nullptr;
  LONG status = RegOpenKeyExA(parent, name.c_str(), 0, kReadWrite, &handle);
  if (status == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (status != ERROR_SUCCESS) return status;
  std::vector<char> child(256);
  for (;;) {
    DWORD size = static_cast<DWORD>(child.size());
    status = RegEnumKeyExA(handle, 0, child.data(), &size, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_MORE_DATA) {
      child.resize(child.size() * 2);
      continue;
    }
    if (status != ERROR_SUCCESS) break;
    status = DeleteRegistryTree(handle, std::string(child.data(), size));
    if (status != ERROR_SUCCESS) break;
  }
  RegCloseKey(handle);
  if (status != ERROR_NO_MORE_ITEMS) return status;
  status = RegDeleteKeyA(parent, name.c_str());
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

HRESULT ApplyRegistration(const RegistryScript& script) {
  for (const RegistryScriptRoot& root : script.roots) {
    for (const RegistryScriptKey& key : root.keys) {
      const LONG status = RegisterKey(root.root, key);
      if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
    }
  }
  return S_OK;
}

HRESULT ApplyUnregistration(const RegistryScript& script) {
  LONG status = ERROR_SUCCESS;
  for (const RegistryScriptRoot& root : script.roots) {
    for (const RegistryScriptKey& key : root.keys) {
      status = FirstFailure(status, UnregisterKey(root.root, key));
    }
  }
  return HRESULT_FROM_WIN32(status);
}

HRESULT RegisterScript(std::string_view text, const RegistryReplacements& replacements,
                       std::string* error) {
  RegistryScript script;
  std::string message;
  if (!ParseRegistryScript(text, replacements, &script, &message)) {
    return ParseFailure(message, error);
  }
  return ApplyRegistration(script);
}

HRESULT UnregisterScript(std::string_view text, const RegistryReplacements& replacements,
                         std::string* error) {
  RegistryScript script;
  std::string message;
  if (!ParseRegistryScript(text, replacements, &script, &message)) {
    return ParseFailure(message, error);
  }
  return ApplyUnregistration(script);
}
