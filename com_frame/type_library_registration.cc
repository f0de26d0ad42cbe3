/*
 * Writes the keys that describe a type library and its interfaces under the classes root. The
 * version, library id and locale are turned into text first, since the key paths are built from
 * them. Each write then runs only if the one before it succeeded, so a single status carries the
 * first failure to the end.
 */
#include "com_frame/type_library_registration.h"

#include <cstdio>

#include "platform/com/guid_text.h"
#include "platform/registry/registry.h"

namespace {

// Creates the key, with any missing parents, or opens an existing one, then sets its default value
// and optionally one named value. The handle is closed whether or not the writes succeed.
LONG WriteKey(const std::string& path, const std::string& default_value,
              const char* value_name = nullptr, const std::string& value = {}) {
  HKEY key = nullptr;
  LONG status =
      RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return status;
  // The size counts the terminating zero, as REG_SZ data requires: "0" is stored as 2 bytes.
  status =
      RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(default_value.c_str()),
                     static_cast<DWORD>(default_value.size() + 1));
  if (status == ERROR_SUCCESS && value_name != nullptr) {
    status =
        RegSetValueExA(key, value_name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
  }
  RegCloseKey(key);
  return status;
}

// "/opt/lib/x.so" gives "/opt/lib", "/x.so" gives "/", and a name without a slash gives an empty
// string.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

HRESULT RegisterTypeLibrary(const TypeLibrary& library, const std::string& module_path) {
  char version[16];
  // Hex without padding: version 1.10 becomes "1.a".
  std::snprintf(version, sizeof version, "%x.%x", library.major_version, library.minor_version);
  const std::string libid = GuidToString(library.libid);
  const std::string base = "TypeLib\\" + libid + "\\" + version;
  const std::string help = library.help != nullptr ? library.help : "";
  char locale[16];  // the locale subkey is the LCID in hex without a prefix: 0x409 -> "409"
  std::snprintf(locale, sizeof locale, "%lx", static_cast<unsigned long>(library.lcid));

  LONG status = WriteKey(base, help);
  if (status == ERROR_SUCCESS) status = WriteKey(base + "\\" + locale + "\\linux", module_path);
  if (status == ERROR_SUCCESS) status = WriteKey(base + "\\FLAGS", "0");
  if (status == ERROR_SUCCESS) status = WriteKey(base + "\\HELPDIR", FolderOf(module_path));
  for (const DispatchInterface* iface : library.interfaces) {
    // Catches a failure from the library keys as well as from an earlier interface.
    if (status != ERROR_SUCCESS) break;
    const std::string key = "Interface\\" + GuidToString(iface->iid);
    status = WriteKey(key, iface->name);
    if (status == ERROR_SUCCESS)
      status = WriteKey(key + "\\ProxyStubClsid32", kAutomationProxyStub);
    if (status == ERROR_SUCCESS) status = WriteKey(key + "\\TypeLib", libid, "Version", version);
  }
  return HRESULT_FROM_WIN32(status);
}
