// The user's folders as the freedesktop.org conventions name them, read from
// the environment at each call. All results are UTF-8 host paths without a
// trailing slash.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// $HOME, else the home folder of the user database.
std::string HomeFolder();
// $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME when set to an absolute
// path, else ~/.config, ~/.local/share, ~/.cache.
std::string XdgConfigHome();
std::string XdgDataHome();
std::string XdgCacheHome();

// The user folders of "user-dirs.dirs".
enum class XdgUserFolder { kDesktop, kDocuments, kTemplates, kMusic, kPictures, kVideos };

// The folder from <config home>/user-dirs.dirs, else its usual default
// (~/Desktop, ~/Documents, ~/Templates, ~/Music, ~/Pictures, ~/Videos).
std::string XdgUserFolderPath(XdgUserFolder folder);

// One lookup in the text of a user-dirs.dirs file. Its lines are
//   XDG_<NAME>_DIR="$HOME/<path>"   or   XDG_<NAME>_DIR="/<absolute path>"
// with '#' comment lines; inside the quotes a backslash escapes the next
// character. The last line for `variable` wins; a value that is neither
// form is ignored. "$HOME" alone stands for the home folder.
std::optional<std::string> FindUserDirsEntry(std::string_view file_text,
                                             std::string_view variable, std::string_view home);
