// The diagnostic log of the dynamic arrays: "dyn_err.log" in the process's
// current folder. Whether anything is written is a setting of the build
// (the compile definition VORLEX_DYN_ERR_LOG, from the CMake option of the
// same name); the delivered build leaves it off and nothing at run time
// turns it on.
//
// File format, appended to, one entry a line; the first entry written by a
// library in a process is preceded by the local date and time in ctime form:
//
//   Fri Dec 18 14:30:00 2026
//    (CDynamicArray) line 126: Index out of bounds (7)
//    (CDynamicArray) line 88: Out of memory
#pragma once

// printf-style message (at most 1023 characters are kept) appended as an
// entry for source line `line`. A log file that cannot be opened is skipped
// without notice. Not guarded: one thread at a time.
void LogArrayError(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Whether this build writes the log.
bool ArrayErrorLogEnabled();
