/*
 * Applies or removes the registry scripts of a whole object map inside one transaction, then
 * commits. Registration stops at the first failure and also writes type libraries; unregistration
 * carries on through failures and remembers the first.
 */
#include "com_frame/server_registration.h"

#include <algorithm>
#include <vector>

#include "com_frame/class_registration_script.h"
#include "com_frame/registrar.h"
#include "com_frame/type_library_registration.h"
#include "platform/registry/registry_transaction.h"

HRESULT RegisterServerObjects(std::span<const ObjectMapEntry> objects,
                              const std::string& module_path) {
  if (module_path.empty()) return E_UNEXPECTED;
  const RegistryReplacements replacements = {{"MODULE", module_path}};
  RegistryTransaction transaction;  // all of the library's keys, or none
  for (const ObjectMapEntry& entry : objects) {
    const HRESULT hr = RegisterScript(RegistrationScriptOf(entry), replacements, nullptr);
    // Returning here skips Commit, so the scripts already applied are not kept.
    if (FAILED(hr)) return hr;
  }
  // Libraries are told apart by address: two classes pointing at the same TypeLibrary cause one
  // registration.
  std::vector<const TypeLibrary*> registered;
  for (const ObjectMapEntry& entry : objects) {
    const TypeLibrary* library = entry.type_library;
    if (library == nullptr ||
        std::find(registered.begin(), registered.end(), library) != registered.end()) {
      continue;
    }
    const HRESULT hr = RegisterTypeLibrary(*library, module_path);
    if (FAILED(hr)) return hr;
    registered.push_back(library);
  }
  return HRESULT_FROM_WIN32(transaction.Commit());
}

HRESULT UnregisterServerObjects(std::span<const ObjectMapEntry> objects,
                                const std::string& module_path) {
  const RegistryReplacements replacements = {{"MODULE", module_path}};
  RegistryTransaction transaction;
  HRESULT first = S_OK;
  for (const ObjectMapEntry& entry : objects) {
    const HRESULT hr = UnregisterScript(RegistrationScriptOf(entry), replacements, nullptr);
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  // Commits even after a failed script, so the removals that did work take effect; the earlier
  // failure still wins as the result.
  const HRESULT committed = HRESULT_FROM_WIN32(transaction.Commit());
  return FAILED(first) ? first : committed;
}
