// The calling thread's last error: the code that the narrow Windows calls
// of this layer (shell folders, module names, temporary file names, user
// name, atoms) leave behind when they fail. Each thread has its own.
#pragma once

#include "platform/com/types.h"
#include "platform/registry/registry.h"  // ERROR_FILE_NOT_FOUND, ERROR_INVALID_PARAMETER, ...

// Codes that the registry does not already define.
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr LONG ERROR_FILE_EXISTS = 80;
constexpr LONG ERROR_BUFFER_OVERFLOW = 111;
constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
constexpr LONG ERROR_MOD_NOT_FOUND = 126;

DWORD GetLastError();
void SetLastError(DWORD code);
