// Unique temporary file names.
#pragma once

#include "platform/com/types.h"

// Builds path + separator + the first three characters of `prefix` + the
// number in upper-case hex (at least four digits) + ".TMP" into `out`, which
// holds MAX_PATH bytes. The separator is a backslash, added only when `path`
// ends in neither '\' nor '/'; an empty path means the current folder and
// gives the bare file name. `path` is a Windows-style or host path in the
// ANSI code page, resolved through HostPath; a null prefix counts as empty.
//
// unique != 0: only the name is built (the number as given), no file is
//   touched; the folder must exist.
// unique == 0: the system picks the number (1..0xFFFF, starting from a
//   time-based value, the next one on each name already taken) and creates
//   the file, empty and exclusively.
//
// Returns the number used; 0 on failure with the last error set:
// ERROR_INVALID_PARAMETER (null path or out), ERROR_PATH_NOT_FOUND (the
// folder is missing), ERROR_BUFFER_OVERFLOW (the name would not fit in
// MAX_PATH), ERROR_FILE_EXISTS (every number taken), ERROR_ACCESS_DENIED.
UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR out);

// The search behind a picked number, starting at `first` (1..0xFFFF)
// instead of the time-based value, so that tests can start it where they
// know which names are taken. Same results and errors as GetTempFileNameA.
UINT CreateTempFileFrom(LPCSTR path, LPCSTR prefix, UINT first, LPSTR out);
