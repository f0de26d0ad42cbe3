/*
 * Finds entry points in libraries that are opened on demand from the folder of the library holding
 * this code. A lookup takes the lock, opens the file on its first request, remembers the handle or
 * the failure, and then resolves the symbol. Failures are written to standard error once per
 * library or symbol.
 */
#include "platform/ui/ui_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/shell/module_path.h"

namespace {

std::mutex g_mutex;
// Opened libraries by file name; null for one that failed (not tried again).
std::map<std::string, void*> g_libraries;
std::set<std::string> g_reported_symbols;

void* OpenLibrary(const std::string& file_name) {
  const std::string path = OnDemandLibraryPath(file_name.c_str());
  // RTLD_NOW makes unresolved references fail here, where they can be reported, rather than at a
  // later call.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
  return library;
}

}  // namespace

std::string OnDemandLibraryPath(const char* file_name) {
  const std::string self = ModuleHostPath(reinterpret_cast<HMODULE>(&UiLibrarySymbol));
  const std::size_t slash = self.rfind('/');
  // A self path of "/opt/a/libx.so" and the name "b.so" give "/opt/a/b.so". Without a slash the
  // result is "./b.so", which keeps dlopen from searching the system's library folders.
  return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/" + file_name;
}

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

void* ToolkitSymbol(const char* symbol) { return UiLibrarySymbol(VORLEX_TOOLKIT_LIBRARY, symbol); }

void* UiLibrarySymbol(const char* file_name, const char* symbol) {
  std::lock_guard lock(g_mutex);
  auto [it, added] = g_libraries.try_emplace(file_name, nullptr);
  if (added) it->second = OpenLibrary(file_name);
  if (it->second == nullptr) return nullptr;
  void* address = dlsym(it->second, symbol);
  if (address == nullptr && g_reported_symbols.insert(std::string(file_name) + symbol).second) {
    std::fprintf(stderr, "%s has no entry %s\n", file_name, symbol);
  }
  return address;
}
