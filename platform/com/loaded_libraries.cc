/*
 * Loads component libraries on demand and keeps them in one process-wide table. A request locks
 * the table, resolves the path, reuses or loads the entry, then calls the library's class-object
 * function with the lock still held. Freeing asks each library under that same lock, takes the
 * willing ones out of the table and closes them after unlocking.
 */
#include "platform/com/loaded_libraries.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "platform/com/co_create.h"

namespace loaded_libraries {
namespace {

struct Library {
  void* handle = nullptr;
  DllGetClassObjectFn get_class_object = nullptr;
  DllCanUnloadNowFn can_unload_now = nullptr;  // null: never unloaded
};

struct Table {
  std::recursive_mutex mutex;
  std::map<std::string, Library> libraries;  // by canonical host path
};

// Never destroyed: libraries stay loaded until the process ends, and no
// exit-time destructor may run before theirs.
Table& TheTable() {
  // Initialisation of a local static is thread-safe, so concurrent first calls still share one
  // table.
  static Table* table = new Table;
  return *table;
}

void Trace(const std::string& path, const char* reason) {
  // Any value turns tracing on, even an empty one.
  if (std::getenv("VORLEX_COM_TRACE") == nullptr) return;
  std::fprintf(stderr, "CoGetClassObject: cannot load %s: %s\n", path.c_str(),
               reason == nullptr ? "unknown error" : reason);
}

bool CanonicalPath(const std::string& host_path, std::string* canonical) {
  char resolved[PATH_MAX];
  // realpath fails for a path that does not exist, so a missing file is reported before dlopen is
  // tried.
  if (realpath(host_path.c_str(), resolved) == nullptr) return false;
  *canonical = resolved;
  return true;
}

template <class Fn>
Fn Symbol(void* handle, const char* name) {
  return reinterpret_cast<Fn>(dlsym(handle, name));
}

// Finds or loads the library; the table's lock is held by the caller.
HRESULT Load(Table& table, const std::string& host_path, Library* out) {
  std::string canonical;
  if (!CanonicalPath(host_path, &canonical)) {
    Trace(host_path, "no such file");
    return CO_E_DLLNOTFOUND;
  }
  auto found = table.libraries.find(canonical);
  if (found != table.libraries.end()) {
    *out = found->second;
    return S_OK;
  }
  // RTLD_NOW makes an unresolved symbol fail here instead of in a later call; RTLD_LOCAL keeps one
  // library's symbols from resolving another's.
  void* handle = dlopen(canonical.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    Trace(canonical, dlerror());
    return CO_E_DLLNOTFOUND;
  }
  Library library;
  library.handle = handle;
  library.get_class_object = Symbol<DllGetClassObjectFn>(handle, "DllGetClassObject");
  library.can_unload_now = Symbol<DllCanUnloadNowFn>(handle, "DllCanUnloadNow");
  if (library.get_class_object == nullptr) {
    Trace(canonical, "no DllGetClassObject");
    // Nothing has been stored yet, so a later request tries the load again.
    dlclose(handle);
    return CO_E_ERRORINDLL;
  }
  table.libraries.emplace(canonical, library);
  *out = library;
  return S_OK;
}

}  // namespace

HRESULT GetClassObject(const std::string& host_path, REFCLSID clsid, REFIID riid, void** ppv) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  Library library;
  HRESULT hr = Load(table, host_path, &library);
  if (FAILED(hr)) return hr;
  return library.get_class_object(clsid, riid, ppv);
}

void FreeUnused() {
  Table& table = TheTable();
  std::vector<void*> unloadable;
  {
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    for (auto it = table.libraries.begin(); it != table.libraries.end();) {
      const Library& library = it->second;
      // Compares with S_OK because S_FALSE, the answer for a library still in use, also counts as
      // success.
      if (library.can_unload_now != nullptr && library.can_unload_now() == S_OK) {
        // The handle must be saved before the erase, which destroys the entry that `library`
        // refers to.
        unloadable.push_back(library.handle);
        it = table.libraries.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Outside the lock: a library's destructors may call back into this table.
  for (void* handle : unloadable) dlclose(handle);
}

TableLock::TableLock() { TheTable().mutex.lock(); }

// Must run on the thread that constructed the object, since only the owner may unlock a recursive
// mutex.
TableLock::~TableLock() { TheTable().mutex.unlock(); }

int Count() {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  return static_cast<int>(table.libraries.size());
}

}  // namespace loaded_libraries
