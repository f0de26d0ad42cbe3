// Windows' own folders: the Windows and system folders, the shell's special
// folders and the temporary-files folder, as the system reports them
// (ANSI paths). A folder the system cannot report gives "".
#pragma once

#include <string>

// The Windows folder; with a `subfolder`, that name appended by
// AppendPathComponent. "" (also with a subfolder) when the system does not
// report the folder.
std::string GetWindowsFolder(const char* subfolder);
// The same for the Windows system folder.
std::string GetSystemFolder(const char* subfolder);
// The file-system path of shell folder `csidl` (a CSIDL_* number); "" when
// the shell does not know it or it has no file-system path.
std::string GetShellFolder(int csidl);
// The temporary-files folder, unchanged (it ends in a separator).
std::string GetTempFolder();
