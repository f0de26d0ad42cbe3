/*
 * Builds the Windows, system and temporary folder paths as UTF-8 strings and hands them out
 * through ANSI entry points. These convert before CopyToCallerBuffer applies the sizing rule, so
 * lengths count ANSI bytes.
 */
#include "platform/shell/system_folders.h"

#include <cstdlib>

#include "platform/codepage/codepage.h"
#include "platform/fs/installation.h"
#include "platform/shell/caller_buffer.h"

std::string WindowsFolderHostPath() { return InstallationFolder() + "/Windows"; }

std::string SystemFolderHostPath() { return WindowsFolderHostPath() + "/System32"; }

std::string TempFolderHostPath() {
  const char* tmpdir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. The trimming below keeps a lone "/", so the result is not
  // empty and GetTempPathA may call back() on it.
  std::string folder = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  return CopyToCallerBuffer(AnsiFromUtf8(WindowsFolderHostPath()), buffer, size);
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
  return CopyToCallerBuffer(AnsiFromUtf8(SystemFolderHostPath()), buffer, size);
}

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
  std::string folder = TempFolderHostPath();
  if (folder.back() != '/') folder += '/';
  return CopyToCallerBuffer(AnsiFromUtf8(folder), buffer, size);
}
