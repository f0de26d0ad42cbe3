// The common open and save file dialogs.
#pragma once

#include <string>
#include <string_view>

// Asks the user for a file to open (`save` false: it must exist) or to save
// to (an existing file is chosen without a question). `filter` is a Windows
// filter (see file_filter.h); `default_ext` ("txt", without the dot) is
// appended to a name typed without an extension. *path_ansi may name the
// initial file; on true it holds the chosen host path in the ANSI code page.
// False when the user cancels, when no display can be opened, or for a null
// path_ansi.
bool ChooseFile(bool save, std::string_view filter, std::string_view default_ext,
                std::string* path_ansi);
