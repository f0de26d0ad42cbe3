#include "folders/module_paths.h"

#include "platform/shell/module_path.h"
#include "platform/shell/path_limits.h"

namespace {

// Position just after the last separator of `path` (0 when it has none).
size_t FileNameStart(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

std::string GetModuleFilePath(HMODULE module) {
  // The system returns size-1 when the name may have been cut; the buffer
  // doubles until the name fits, the first request having 2 * MAX_PATH.
  DWORD size = MAX_PATH;
  DWORD length = size - 1;
  std::string buffer;
  while (length == size - 1) {
    size *= 2;
    buffer.assign(size, '\0');
    length = GetModuleFileNameA(module, buffer.data(), size);
  }
  return std::string(buffer.c_str());
}

std::string GetModuleSiblingPath(const char* extension, HMODULE module) {
  std::string path = GetModuleFilePath(module);
  if (path.empty()) return path;
  const std::string added = extension != nullptr ? extension : "";
  const bool has_dot = !added.empty() && added[0] == '.';
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot >= FileNameStart(path)) {
    path.resize(has_dot ? dot : dot + 1);
  } else if (!has_dot) {
    path.push_back('.');
  }
  return path + added;
}

std::string GetModuleFolder(HMODULE module) {
  const std::string path = GetModuleFilePath(module);
  return path.substr(0, FileNameStart(path));
}
