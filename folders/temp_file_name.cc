/*
 * Settles the folder and the prefix, then leaves naming and creating the file to one system call,
 * whose result decides whether the path is filled or cleared.
 */
#include "folders/temp_file_name.h"

#include "folders/folder_path.h"
#include "platform/shell/path_limits.h"
#include "platform/shell/temp_file_name.h"

bool CreateTempFileName(std::string* path, const char* prefix, bool in_temp_folder) {
  if (path == nullptr) return false;
  // An empty folder makes the name relative to the current folder.
  const std::string folder = in_temp_folder ? GetFolderPath(kFolderIdTemp, false) : std::string();
  if (prefix == nullptr || prefix[0] == '\0') prefix = "xstr";
  char buffer[MAX_PATH];
  // Unique number 0: the system picks the number and creates the file.
  const UINT number = GetTempFileNameA(folder.c_str(), prefix, 0, buffer);
  if (number == 0) {
    path->clear();
    return false;
  }
  *path = buffer;
  return true;
}
