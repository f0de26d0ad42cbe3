// Self-registration of a component library, as regsvr32 does it: load the
// library, call its DllRegisterServer (or DllUnregisterServer), unload it.
#pragma once

#include <string>

#include "platform/com/hresult.h"

// The ways loading can fail, as the Win32 codes regsvr32 reports
// (ERROR_MOD_NOT_FOUND, ERROR_BAD_EXE_FORMAT, ERROR_PROC_NOT_FOUND).
constexpr HRESULT kServerLibraryMissing = HRESULT_FROM_WIN32(126);
constexpr HRESULT kServerLibraryUnloadable = HRESULT_FROM_WIN32(193);
constexpr HRESULT kServerEntryPointMissing = HRESULT_FROM_WIN32(127);

// `path` is a host path; a relative one is made absolute against the current
// folder (so the library registers its full file name). Returns what the
// entry point returns, or:
//   E_INVALIDARG               empty path
//   kServerLibraryMissing      no such file
//   kServerLibraryUnloadable   the file will not load as a library
//   kServerEntryPointMissing   it lacks the entry point
// On failure *error (when given) receives a sentence that says what went
// wrong; on success it is emptied.
HRESULT RegisterServerLibrary(const std::string& path, bool unregister, std::string* error);
