// A library with the two registration entry points for the tests of
// RegisterServerLibrary. Each call appends its name and a newline to the
// file named by SELFREG_PROBE_FILE and returns the number in
// SELFREG_RESULT (S_OK when unset).
#include <cstdio>
#include <cstdlib>

#include "platform/com/hresult.h"

namespace {

HRESULT Record(const char* call) {
  if (const char* probe = std::getenv("SELFREG_PROBE_FILE")) {
    if (FILE* file = std::fopen(probe, "a")) {
      std::fprintf(file, "%s\n", call);
      std::fclose(file);
    }
  }
  const char* result = std::getenv("SELFREG_RESULT");
  return result == nullptr ? S_OK : static_cast<HRESULT>(std::strtoul(result, nullptr, 0));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  return Record("register");
}
extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  return Record("unregister");
}
