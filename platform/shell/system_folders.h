// The Windows folder, the system folder and the temporary-files folder.
//
// The Windows folder is <installation>/Windows and the system folder
// <installation>/Windows/System32 (see platform/fs/installation.h); neither
// is created. The temporary-files folder is $TMPDIR, else /tmp. All are host
// paths handed out in the ANSI code page.
#pragma once

#include <string>

#include "platform/com/types.h"

// Windows' sizing: on success the length without the zero; when `size` is
// too small the size needed, zero included, and the buffer is not touched.
// No trailing separator.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
// The same sizing; the path always ends in '/' (as Windows' ends in '\').
DWORD GetTempPathA(DWORD size, LPSTR buffer);

// The same folders as UTF-8 host paths, without a trailing separator.
std::string WindowsFolderHostPath();
std::string SystemFolderHostPath();
std::string TempFolderHostPath();
