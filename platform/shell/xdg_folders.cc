/*
 * Works out the user's home, base and well-known folders from environment variables, the user
 * database and the user-dirs.dirs file. The base folder lookups take an absolute setting or fall
 * back to a name below HomeFolder. XdgUserFolderPath joins the parts: it finds the folder's table
 * row, reads the file below XdgConfigHome and lets FindUserDirsEntry unquote and expand the value,
 * with the row's default name as the fallback. Nothing is cached, so a changed variable or file
 * shows at the next call.
 */
#include "platform/shell/xdg_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

struct UserFolderRow {
  XdgUserFolder folder;
  const char* variable;
  const char* default_name;  // below the home folder
};

constexpr UserFolderRow kUserFolderRows[] = {
    {XdgUserFolder::kDesktop, "XDG_DESKTOP_DIR", "Desktop"},
    {XdgUserFolder::kDocuments, "XDG_DOCUMENTS_DIR", "Documents"},
    {XdgUserFolder::kTemplates, "XDG_TEMPLATES_DIR", "Templates"},
    {XdgUserFolder::kMusic, "XDG_MUSIC_DIR", "Music"},
    {XdgUserFolder::kPictures, "XDG_PICTURES_DIR", "Pictures"},
    {XdgUserFolder::kVideos, "XDG_VIDEOS_DIR", "Videos"},
};

// The size check keeps a lone "/": "/x/y//" gives "/x/y", and "//" gives "/".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// An empty result stands for unset, empty and relative values alike, so callers need a single
// check before taking their default.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return WithoutTrailingSlash(value);
}

std::string_view Trim(std::string_view text) {
  // Carriage return counts as blank, so lines ending in CR LF parse too.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The text between the quotes of `value` with escapes removed; nullopt when
// it is not one quoted string.
std::optional<std::string> Unquote(std::string_view value) {
  if (value.size() < 2 || value.front() != '"') return std::nullopt;
  std::string text;
  for (size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      // Stepping over the escaped character keeps an escaped quote from ending the string: "a\"b"
      // gives a"b.
      text += value[++i];
    } else if (c == '"') {
      if (!Trim(value.substr(i + 1)).empty()) return std::nullopt;
      return text;
    } else {
      text += c;
    }
  }
  return std::nullopt;  // no closing quote
}

std::optional<std::string> ExpandUserDirsValue(std::string_view value, std::string_view home) {
  constexpr std::string_view kHome = "$HOME";
  if (value.substr(0, kHome.size()) == kHome) {
    std::string_view rest = value.substr(kHome.size());
    if (!rest.empty() && rest.front() != '/') return std::nullopt;  // e.g. "$HOMEX"
    if (rest.empty() || rest == "/") return std::string(home);
    // With home "/" the rest is already the whole path: "$HOME/d" gives "/d", not "//d".
    return WithoutTrailingSlash(home == "/" ? std::string(rest) : std::string(home) + std::string(rest));
  }
  if (!value.empty() && value.front() == '/') return WithoutTrailingSlash(std::string(value));
  return std::nullopt;
}

// home + "/" + name, without doubling the slash of the root folder.
std::string BelowHome(std::string_view home, std::string_view name) {
  std::string path(home);
  if (path.empty() || path.back() != '/') path += '/';
  return path + std::string(name);
}

std::string ReadFileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return WithoutTrailingSlash(home);
  // sysconf gives -1 when the system states no size, hence the fallback size.
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> scratch(hint > 0 ? static_cast<size_t>(hint) : 4096);
  passwd entry{};
  passwd* found = nullptr;
  // pw_dir points into scratch, so the path must be copied into a string before the buffer goes
  // away.
  if (getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return WithoutTrailingSlash(found->pw_dir);
  }
  return "/";
}

std::string XdgConfigHome() {
  std::string value = AbsoluteEnv("XDG_CONFIG_HOME");
  return value.empty() ? BelowHome(HomeFolder(), ".config") : value;
}

std::string XdgDataHome() {
  std::string value = AbsoluteEnv("XDG_DATA_HOME");
  return value.empty() ? BelowHome(HomeFolder(), ".local/share") : value;
}

std::string XdgCacheHome() {
  std::string value = AbsoluteEnv("XDG_CACHE_HOME");
  return value.empty() ? BelowHome(HomeFolder(), ".cache") : value;
}

std::optional<std::string> FindUserDirsEntry(std::string_view file_text,
                                             std::string_view variable, std::string_view home) {
  std::optional<std::string> found;
  while (!file_text.empty()) {
    const auto end = file_text.find('\n');
    std::string_view line = Trim(file_text.substr(0, end));
    // Advancing before the checks below lets each of them skip the line with continue. For a last
    // line without a newline, end is npos and end + 1 would wrap to 0, giving the same text again
    // without end.
    file_text = end == std::string_view::npos ? std::string_view() : file_text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos || Trim(line.substr(0, equals)) != variable) continue;
    std::optional<std::string> value = Unquote(Trim(line.substr(equals + 1)));
    if (!value) continue;
    // A later line replaces the result only if it expands, so a bad last line leaves the earlier
    // valid one standing.
    if (std::optional<std::string> path = ExpandUserDirsValue(*value, home)) found = path;
  }
  return found;
}

std::string XdgUserFolderPath(XdgUserFolder folder) {
  const std::string home = HomeFolder();
  for (const UserFolderRow& row : kUserFolderRows) {
    if (row.folder != folder) continue;
    const std::string text = ReadFileText(XdgConfigHome() + "/user-dirs.dirs");
    if (std::optional<std::string> path = FindUserDirsEntry(text, row.variable, home)) {
      return *path;
    }
    return BelowHome(home, row.default_name);
  }
  // Each enumerator has a row, so only a value outside the enum gets here.
  return home;
}
