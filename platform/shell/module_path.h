// File names of loaded modules. A module handle is any address inside a
// loaded library (a function or a variable of it); null stands for the
// process's executable.
#pragma once

#include <string>

#include "platform/com/types.h"

// Writes the module's absolute file name (ANSI code page) and returns its
// length without the zero.
//
// Truncation: when the name and its zero do not fit in `size` bytes, the
// first size-1 bytes and a zero are written and size-1 is returned, with
// ERROR_INSUFFICIENT_BUFFER. A result equal to size-1 therefore means "may
// be cut": a caller that doubles its buffer while that holds ends with the
// whole name. size 0 writes nothing and returns 0. An address inside no
// loaded module: 0 with ERROR_MOD_NOT_FOUND.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// The whole file name (ANSI); empty when the module is not found.
std::string ModuleFilePath(HMODULE module);
// The same as a UTF-8 host path.
std::string ModuleHostPath(HMODULE module);
