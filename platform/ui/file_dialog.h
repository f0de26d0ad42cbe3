// The common open and save file dialogs.
#pragma once

#include <functional>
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

// While set, ChooseFile asks `hook` instead of the user: it receives the
// arguments as passed (*path_ansi holding the initial name) and answers as
// the user would, true with the chosen path in *path_ansi (the default
// extension is then added as for a typed name; an empty path counts as
// cancelled) or false for cancel. A null
// hook restores the dialog.
using FileChooserHook = std::function<bool(bool save, std::string_view filter,
                                           std::string_view default_ext, std::string* path_ansi)>;
void SetFileChooserHookForTesting(FileChooserHook hook);
