/*
 * Loads a library by its full name, runs one of its two registration entry points and unloads it
 * again. Each failure along the way ends in a distinct code plus a sentence for the caller.
 */
#include "platform/com/self_registration.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/com/co_create.h"

namespace {

std::string HresultText(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// Returns `hr` unchanged so that a caller can report and return in one statement.
HRESULT Fail(HRESULT hr, std::string message, std::string* error) {
  if (error != nullptr) *error = std::move(message);
  return hr;
}

}  // namespace

HRESULT RegisterServerLibrary(const std::string& path, bool unregister, std::string* error) {
  if (error != nullptr) error->clear();
  if (path.empty()) return Fail(E_INVALIDARG, "no library file named", error);

  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // A folder is not a regular file, so it counts as missing too.
  if (ec || !std::filesystem::is_regular_file(absolute, ec)) {
    return Fail(kServerLibraryMissing, "the library file does not exist", error);
  }
  const std::string full_name = absolute.lexically_normal().string();
  // The absolute name contains a slash, which keeps dlopen from searching the library path;
  // RTLD_NOW makes unresolved functions fail here instead of during the entry point.
  void* library = dlopen(full_name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    return Fail(kServerLibraryUnloadable,
                std::string("the file does not load as a library: ") + (why ? why : "unknown"),
                error);
  }
  const char* entry_name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto entry = reinterpret_cast<DllRegisterServerFn>(dlsym(library, entry_name));
  HRESULT hr;
  if (entry == nullptr) {
    hr = Fail(kServerEntryPointMissing,
              std::string("not a component library: it has no ") + entry_name, error);
  } else {
    hr = entry();
    if (FAILED(hr)) Fail(hr, std::string(entry_name) + " failed with " + HresultText(hr), error);
  }
  dlclose(library);
  return hr;
}
