/*
 * Asks the dynamic linker which loaded module holds an address and returns that module's absolute
 * path. GetModuleFileNameA gets its text from ModuleFilePath, which converts the result of
 * ModuleHostPath to the ANSI code page. An empty string means "not found" along that chain, and
 * the outermost call turns it into an error code.
 */
#include "platform/shell/module_path.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/codepage/codepage.h"
#include "platform/shell/last_error.h"

namespace {

std::string ExecutablePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

}  // namespace

std::string ModuleHostPath(HMODULE module) {
  if (module == nullptr) return ExecutablePath();
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(module, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) return {};
  // The executable's own link map entry has an empty name.
  if (map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0') return ExecutablePath();
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(map->l_name, error);
  if (error) return map->l_name;
  // Works on the text alone: "/a/b/../c" becomes "/a/c" and symbolic links are not followed.
  return path.lexically_normal().string();
}

std::string ModuleFilePath(HMODULE module) { return AnsiFromUtf8(ModuleHostPath(module)); }

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  const std::string name = ModuleFilePath(module);
  if (name.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // A name of 10 characters needs size 11; with size 10 only 9 are kept and 9 is returned.
  if (name.size() + 1 > size) {
    std::memcpy(buffer, name.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size - 1;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return static_cast<DWORD>(name.size());
}
