#include "folders/system_folder_lookup.h"

#include "folders/path_helpers.h"
#include "platform/com/hresult.h"
#include "platform/shell/path_limits.h"
#include "platform/shell/shell_folders.h"
#include "platform/shell/system_folders.h"

namespace {

using FolderQuery = UINT (*)(LPSTR buffer, UINT size);

// A folder asked of the system through a MAX_PATH buffer: the system
// answers the length, or the size it needs (then the buffer is not
// written), or 0 on failure.
std::string QueryFolder(FolderQuery query, const char* subfolder) {
  char buffer[MAX_PATH];
  const UINT length = query(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::string folder(buffer, length);
  if (subfolder != nullptr) AppendPathComponent(folder, subfolder);
  return folder;
}

}  // namespace

std::string GetWindowsFolder(const char* subfolder) {
  return QueryFolder(GetWindowsDirectoryA, subfolder);
}

std::string GetSystemFolder(const char* subfolder) {
  return QueryFolder(GetSystemDirectoryA, subfolder);
}

std::string GetShellFolder(int csidl) {
  // This framework has no main window per thread, so the shell call has no
  // owner window.
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list))) return {};
  char buffer[MAX_PATH];
  const bool has_path = SHGetPathFromIDListA(list, buffer) != FALSE;
  ILFree(list);
  return has_path ? std::string(buffer) : std::string();
}

std::string GetTempFolder() {
  char buffer[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, buffer);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::string(buffer, length);
}
