// RegistryKey: opening, creating, closing, parent and child keys.
#include "folders/registry_key.h"

#include "folders/path_helpers.h"
#include "platform/ui/module_state.h"

namespace {

// "Software\<registry key>\<profile>" of the current module's application
// object: the key that a zero root stands for, below the current user.
std::string AppSettingsKeyPath() {
  // "Software\" already ends in a separator, so the first append adds none and the second adds
  // one: "K" and "P" give "Software\K\P".
  const ModuleState* state = CurrentModuleState();
  std::string path = "Software\\";
  AppendPathComponent(path, state->registry_key.c_str());
  AppendPathComponent(path, state->profile_name.c_str());
  return path;
}

}  // namespace

RegistryKey::~RegistryKey() { Close(); }

// Since Close empties path_ before sub_key is read, sub_key must not point into path_; callers
// that derive it from path_ pass a separate string.
HKEY RegistryKey::PreparePath(HKEY root, const char* sub_key) {
  Close();
  if (root == nullptr) {
    root = HKEY_CURRENT_USER;
    path_ = AppSettingsKeyPath();
  }
  AppendPathComponent(path_, sub_key);
  // The resolved root is recorded, never the null one. As path_ already holds the full settings
  // path, later parent and child calls don't add the settings prefix again.
  if (root_ == nullptr) root_ = root;
  return root;
}

bool RegistryKey::Open(HKEY root, const char* sub_key, REGSAM access) {
  const HKEY open_below = PreparePath(root, sub_key);
  last_error_ = RegOpenKeyExA(open_below, path_.c_str(), 0, access, &key_);
  // Close and the destructor test only for null, so a failed open must not leave any other value
  // here.
  if (last_error_ != ERROR_SUCCESS) key_ = nullptr;
  return last_error_ == ERROR_SUCCESS;
}

bool RegistryKey::OpenById(HKEY root, UINT string_id, REGSAM access) {
  std::string sub_key;
  // Loading comes before Open, so a missing string leaves the current key and path untouched.
  if (!LoadResourceString(string_id, &sub_key)) {
    last_error_ = kErrorResourceNameNotFound;
    return false;
  }
  return Open(root, sub_key.c_str(), access);
}

bool RegistryKey::Create(HKEY root, const char* sub_key, const char* class_name, DWORD options,
                         REGSAM access, const SECURITY_ATTRIBUTES* security, DWORD* disposition) {
  const HKEY create_below = PreparePath(root, sub_key);
  // The registry only reads the class name; its parameter is not const.
  last_error_ = RegCreateKeyExA(create_below, path_.c_str(), 0, const_cast<char*>(class_name),
                                options, access, security, &key_, disposition);
  if (last_error_ != ERROR_SUCCESS) key_ = nullptr;
  return last_error_ == ERROR_SUCCESS;
}

bool RegistryKey::CreateById(HKEY root, UINT string_id, const char* class_name, DWORD options,
                             REGSAM access, const SECURITY_ATTRIBUTES* security,
                             DWORD* disposition) {
  std::string sub_key;
  if (!LoadResourceString(string_id, &sub_key)) {
    last_error_ = kErrorResourceNameNotFound;
    return false;
  }
  return Create(root, sub_key.c_str(), class_name, options, access, security, disposition);
}

bool RegistryKey::Close() {
  path_.clear();
  if (key_ != nullptr) {
    last_error_ = RegCloseKey(key_);
    key_ = nullptr;
  }
  // False can stem from an earlier failed Open when there was no key to close; PreparePath and
  // Attach ignore this result.
  return last_error_ == ERROR_SUCCESS;
}

bool RegistryKey::Attach(HKEY key) {
  // Releases the key held so far, which would otherwise leak when key_ is overwritten.
  Close();
  key_ = key;
  return true;
}

bool RegistryKey::ParentPath(std::string* parent) const {
  const size_t slash = path_.rfind('\\');
  // "Software\A" has the parent "Software"; "A" and "\A" have none, and *parent is then left
  // unchanged.
  if (slash == std::string::npos || slash == 0) return false;
  *parent = path_.substr(0, slash);
  return true;
}

bool RegistryKey::OpenParent() {
  // A local copy is needed because Open clears path_ before it uses the subkey text.
  std::string parent;
  if (!ParentPath(&parent)) return false;
  return Open(root_, parent.c_str(), KEY_ALL_ACCESS);
}

bool RegistryKey::OpenSubKey(const char* name, bool create) {
  // Open would take a null root as the application's settings key, so this case has to be stopped
  // here.
  if (root_ == nullptr) {
    last_error_ = ERROR_INVALID_HANDLE;
    return false;
  }
  // Built once up front: the failed Open replaces path_, so joining again for Create would append
  // the name twice.
  const std::string sub_key = JoinPath(path_, name);
  if (Open(root_, sub_key.c_str(), KEY_ALL_ACCESS)) return true;
  // Without `create`, the error from Open stays recorded; otherwise Create's result replaces it.
  // The new key is non-volatile, so it outlasts a restart.
  return create && Create(root_, sub_key.c_str(), nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                          nullptr, nullptr);
}

bool RegistryKey::OpenSubKeyById(UINT string_id, bool create) {
  std::string name;
  if (!LoadResourceString(string_id, &name)) {
    last_error_ = kErrorResourceNameNotFound;
    return false;
  }
  return OpenSubKey(name.c_str(), create);
}

std::unique_ptr<RegistryKey> RegistryKey::NewParentKey() const {
  std::string parent;
  if (root_ == nullptr || !ParentPath(&parent)) return nullptr;
  auto key = std::make_unique<RegistryKey>();
  // The error is recorded in the new object, which is destroyed here; this object's LastError()
  // doesn't change.
  if (!key->Open(root_, parent.c_str(), KEY_ALL_ACCESS)) return nullptr;
  return key;
}

std::unique_ptr<RegistryKey> RegistryKey::NewChildKey(const char* name, bool create) const {
  if (root_ == nullptr) return nullptr;
  const std::string sub_key = JoinPath(path_, name);
  auto key = std::make_unique<RegistryKey>();
  // Works like OpenSubKey, but on a separate object, so this one keeps its own key and path open.
  // The caller owns the result.
  if (key->Open(root_, sub_key.c_str(), KEY_ALL_ACCESS)) return key;
  if (create && key->Create(root_, sub_key.c_str(), nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, nullptr)) {
    return key;
  }
  return nullptr;
}

std::unique_ptr<RegistryKey> RegistryKey::NewChildKeyById(UINT string_id, bool create) const {
  std::string name;
  if (!LoadResourceString(string_id, &name)) return nullptr;
  return NewChildKey(name.c_str(), create);
}
