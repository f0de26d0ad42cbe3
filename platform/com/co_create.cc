/*
 * Turns a class identifier into an object in three steps: find the library path in the registry,
 * get the class factory from that library, and let the factory create the object. CoCreateInstance
 * builds on CoGetClassObject, and the first failure ends the chain. Both clear the caller's result
 * before starting and again after a failed call. The loaded libraries are tracked in
 * loaded_libraries, not here.
 */
#include "platform/com/co_create.h"

#include <algorithm>
#include <string>

#include "platform/com/guid_text.h"
#include "platform/com/loaded_libraries.h"
#include "platform/fs/host_path.h"
#include "platform/registry/registry.h"

namespace {

// Longer InprocServer32 values are not paths this layer will load.
constexpr DWORD kMaxServerPathSize = 4096;

HRESULT FromRegistryError(LONG error) {
  return error == ERROR_FILE_NOT_FOUND ? REGDB_E_CLASSNOTREG : REGDB_E_READREGDB;
}

// The unnamed REG_SZ value of `key`, without its terminating zero.
HRESULT ReadPathValue(HKEY key, std::string* value) {
  DWORD type = 0;
  DWORD size = 0;
  // The first query asks only for type and size, so a non-string or oversized value is refused
  // before a buffer is allocated.
  LONG error = RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size);
  if (error != ERROR_SUCCESS) return FromRegistryError(error);
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size > kMaxServerPathSize) {
    return REGDB_E_CLASSNOTREG;
  }
  std::string data(size, '\0');
  error = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                           &size);
  // The value existed a moment ago, so even "not found" counts as a read failure here.
  if (error != ERROR_SUCCESS) return REGDB_E_READREGDB;
  data.resize(std::min<std::size_t>(size, data.size()));
  // Stored strings may or may not include their terminating zero. Cutting at the first zero
  // handles both, and a value of one zero byte becomes empty.
  std::size_t zero = data.find('\0');
  if (zero != std::string::npos) data.resize(zero);
  *value = std::move(data);
  return S_OK;
}

// The host path of the library registered for `clsid`: the unnamed value of
// HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32, a Windows-style path,
// optionally in double quotes.
HRESULT FindServerLibrary(REFCLSID clsid, std::string* host_path) {
  std::string key_path = "CLSID\\" + GuidToString(clsid) + "\\InprocServer32";
  HKEY key = nullptr;
  LONG error = RegOpenKeyExA(HKEY_CLASSES_ROOT, key_path.c_str(), 0, KEY_QUERY_VALUE, &key);
  if (error != ERROR_SUCCESS) return FromRegistryError(error);
  std::string path;
  HRESULT hr = ReadPathValue(key, &path);
  // Closed before hr is looked at, so a failed read does not leak the key.
  RegCloseKey(key);
  if (FAILED(hr)) return hr;
  // The size test keeps a lone quote, which is both front and back, from passing as a pair. A
  // value of just two quotes becomes empty and is refused below.
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') {
    path = path.substr(1, path.size() - 2);
  }
  if (path.empty()) return REGDB_E_CLASSNOTREG;
  *host_path = HostPath(path);
  return S_OK;
}

}  // namespace

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* /*server_info*/, REFIID riid,
                         void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if ((context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  std::string library;
  HRESULT hr = FindServerLibrary(clsid, &library);
  if (FAILED(hr)) return hr;
  hr = loaded_libraries::GetClassObject(library, clsid, riid, ppv);
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  // Held until return, so it spans the factory lookup, CreateInstance and Release, during which
  // the library's code must stay mapped.
  loaded_libraries::TableLock keep_loaded;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  // A library can report success and still leave the pointer null.
  if (factory == nullptr) return E_UNEXPECTED;
  hr = factory->CreateInstance(outer, riid, ppv);
  factory->Release();
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

void CoFreeUnusedLibraries() { loaded_libraries::FreeUnused(); }

int CoLoadedLibraryCount() { return loaded_libraries::Count(); }
