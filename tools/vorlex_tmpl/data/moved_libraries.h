// Installations that survive a moved prefix.
//
// The machine hive records each class's library by its full file name, as
// the component runtime reads it (InprocServer32). When the program's
// prefix moves (or a package is installed elsewhere), those names point at
// files that are gone. The program then registers again those of its own
// component libraries (components.list beside it) whose registered file is
// missing, from where they are now, and says so on standard error:
//
//   vorlex-tmpl: notice: libtmplbroker.so moved from OLD to NEW; registered it again
//
// Classes whose file exists, and libraries that are not the program's own,
// are left as they are.
#pragma once

#include <string>

// Re-registers the moved libraries; the number re-registered (0 when
// nothing had moved). False with *error when one could not be registered
// (a read-only hive, a library that will not load).
bool RegisterMovedLibraries(int* registered, std::string* error);
