// File names of loaded modules and of the files beside them. A module
// handle is any address inside a loaded library; null stands for the
// process's executable. Names are ANSI host paths ('/' separators).
#pragma once

#include <string>

#include "platform/com/types.h"

// The module's full file name, however long; "" when the module is not
// found.
std::string GetModuleFilePath(HMODULE module);

// The module's file name with its extension replaced by `extension`, with
// or without its dot: "hlp" and ".hlp" both turn C:\P\a.dll into C:\P\a.hlp.
// Only a dot in the file-name part counts; a name without one gets the
// extension appended after a dot ("/bin/tool" -> "/bin/tool.hlp").
std::string GetModuleSiblingPath(const char* extension, HMODULE module);

// The module's file name up to and including its last separator ('\' or
// '/').
std::string GetModuleFolder(HMODULE module);
