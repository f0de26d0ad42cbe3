/*
 * Walks a parsed script's tree of keys recursively and turns it into registry calls that either
 * write the keys or take them away. The text entry points parse first and then hand the tree to
 * the apply functions, which wrap the walk in a transaction. Registration stops at its first error
 * and returns without Commit, while unregistration carries on, remembers the earliest error and
 * commits regardless. Inside the walk errors are Win32 codes; they become HRESULTs only in the
 * apply functions.
 */
#include "com_frame/registrar.h"

#include <cstring>
#include <vector>

#include "platform/registry/registry_transaction.h"

namespace {

constexpr REGSAM kReadWrite = KEY_READ | KEY_WRITE;

// Owns an open key for the length of a scope, so that the early returns below cannot leak the
// handle. A key held here must not also be closed by hand.
class KeyCloser {
 public:
  explicit KeyCloser(HKEY key) : key_(key) {}
  ~KeyCloser() { RegCloseKey(key_); }
  KeyCloser(const KeyCloser&) = delete;  // closes its key once
  KeyCloser& operator=(const KeyCloser&) = delete;

 private:
  HKEY key_;
};


// The bytes SetValue writes for `value`.
std::string ValueBytes(const RegistryScriptValue& value, DWORD* type) {
  if (value.type == RegistryScriptValue::Type::kDword) {
    *type = REG_DWORD;
    // A copy of the number in memory order, always four bytes, so that it compares directly with
    // what the registry gives back.
    const DWORD number = value.number;
    return std::string(reinterpret_cast<const char*>(&number), sizeof number);
  }
  *type = REG_SZ;
  // The stored string includes its terminating null: "both" becomes 5 bytes.
  return std::string(value.text.c_str(), value.text.size() + 1);
}

// A null name writes the key's default value.
LONG SetValue(HKEY key, const char* name, const RegistryScriptValue& value) {
  DWORD type = 0;
  const std::string bytes = ValueBytes(value, &type);
  return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                        static_cast<DWORD>(bytes.size()));
}

bool ValueMatches(HKEY key, const char* name, const RegistryScriptValue& value) {
  DWORD wanted_type = 0, type = 0;
  const std::string wanted = ValueBytes(value, &wanted_type);
  std::string data(wanted.size() + 1, '\0');  // one byte more: a longer value does not fit
  DWORD size = static_cast<DWORD>(data.size());
  // For "both" the wanted size is 5 and the buffer 6. A stored value of 6 bytes is read but fails
  // the size test; a longer one makes the query itself fail. Either way the answer is false.
  return RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                          &size) == ERROR_SUCCESS &&
         type == wanted_type && size == wanted.size() &&
         std::memcmp(data.data(), wanted.data(), size) == 0;
}

// Whether parent\key holds exactly what registering `key` makes: the same
// values and subkeys, nothing more. A ForceRemove key that matches is left
// alone, so that registering again changes nothing.
bool TreeMatches(HKEY parent, const RegistryScriptKey& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(parent, key.name.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  KeyCloser closer(handle);
  DWORD subkeys = 0, values = 0;
  if (RegQueryInfoKeyA(handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                       nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // Equal counts, together with a match for each listed value, rule out extra ones. A default
  // value and two named ones make 3. A script that lists the same name twice wants one more than
  // the registry can hold, so its key never matches.
  const DWORD wanted_values = (key.default_value ? 1 : 0) + static_cast<DWORD>(key.values.size());
  if (values != wanted_values) return false;
  if (key.default_value && !ValueMatches(handle, nullptr, *key.default_value)) return false;
  for (const RegistryScriptNamedValue& named : key.values) {
    if (!ValueMatches(handle, named.name.c_str(), named.value)) return false;
  }
  DWORD wanted_subkeys = 0;
  for (const RegistryScriptKey& subkey : key.subkeys) {
    // A Delete subkey matches by being absent and is not counted among the wanted ones.
    if (subkey.rule == RegistryKeyRule::kDelete) {
      HKEY gone = nullptr;
      if (RegOpenKeyExA(handle, subkey.name.c_str(), 0, KEY_READ, &gone) == ERROR_SUCCESS) {
        RegCloseKey(gone);
        return false;
      }
      continue;
    }
    ++wanted_subkeys;
    if (!TreeMatches(handle, subkey)) return false;
  }
  return subkeys == wanted_subkeys;
}

LONG RegisterKey(HKEY parent, const RegistryScriptKey& key) {
  // The comparison has to come before the deletion below, which would destroy what it compares.
  if (key.rule == RegistryKeyRule::kForceRemove && TreeMatches(parent, key)) return ERROR_SUCCESS;
  if (key.rule == RegistryKeyRule::kDelete || key.rule == RegistryKeyRule::kForceRemove) {
    const LONG status = DeleteRegistryTree(parent, key.name);
    // A Delete key is finished here; a ForceRemove key goes on to be created afresh.
    if (status != ERROR_SUCCESS || key.rule == RegistryKeyRule::kDelete) return status;
  }
  HKEY handle = nullptr;
  // Opens the key if it already exists, so normal and NoRemove keys keep values and subkeys the
  // script does not mention.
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

// Folds a new status into the running one: the earlier failure wins, and a missing key or value
// counts as success. With 2 for not found and 5 for access denied, (0, 2) gives 0, (0, 5) gives 5
// and (5, 2) gives 5.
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
      // The key was removed at registration and its old content is not known, so there is nothing
      // to bring back.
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
  // Asked only after the script's own content is gone, so the subkeys still counted are ones that
  // others added or that could not be removed. Values do not keep a normal key: those left in it
  // go with it.
  const bool keep = key.rule == RegistryKeyRule::kNoRemove || HasSubkeys(handle);
  RegCloseKey(handle);
  if (keep) return status;
  return FirstFailure(status, RegDeleteKeyA(parent, key.name.c_str()));
}

// Removes named values and subkeys but not the default value, so a key that stays keeps its
// default. A failure does not end either loop.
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
    // The index stays 0 because each pass deletes the first child and the next one moves up. The
    // size is set anew in each pass since the call overwrites it. A name that does not fit doubles
    // the buffer and is asked for again.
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
  // Running out of children is the one good way out of the loop; with any other status the key
  // itself is left in place. Its handle is closed before the key is deleted.
  if (status != ERROR_NO_MORE_ITEMS) return status;
  status = RegDeleteKeyA(parent, name.c_str());
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

HRESULT ApplyRegistration(const RegistryScript& script) {
  RegistryTransaction transaction;
  for (const RegistryScriptRoot& root : script.roots) {
    for (const RegistryScriptKey& key : root.keys) {
      const LONG status = RegisterKey(root.root, key);
      // Leaves without Commit, so the keys written so far in this transaction are not kept.
      if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
    }
  }
  return HRESULT_FROM_WIN32(transaction.Commit());
}

HRESULT ApplyUnregistration(const RegistryScript& script) {
  RegistryTransaction transaction;
  LONG status = ERROR_SUCCESS;
  for (const RegistryScriptRoot& root : script.roots) {
    for (const RegistryScriptKey& key : root.keys) {
      status = FirstFailure(status, UnregisterKey(root.root, key));
    }
  }
  // What could be removed is kept removed; the first failure is still told.
  return HRESULT_FROM_WIN32(FirstFailure(status, transaction.Commit()));
}

HRESULT RegisterScript(std::string_view text, const RegistryReplacements& replacements,
                       std::string* error) {
  RegistryScript script;
  std::string message;
  // Only a parse failure fills *error; a registry failure is told by the result alone.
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
