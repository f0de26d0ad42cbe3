#include "platform/fs/host_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/fs/installation.h"

// Host file names are UTF-8. A Windows-style path is ANSI text; each
// component is converted to UTF-8 for the host, and folder entries are
// compared with a component in their ANSI form. An entry whose UTF-8 name
// has no ANSI form (it does not come back unchanged) cannot be meant by an
// ANSI path and never matches.
namespace {

bool Exists(const std::string& host_path) {
  struct stat info;
  return lstat(host_path.c_str(), &info) == 0;
}

// The one entry of `folder` equal to `component` ignoring case; empty when
// there is none or more than one, or the folder cannot be read.
std::string FindEntryIgnoringCase(const std::string& folder, std::string_view component) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::string found;
  int matches = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string ansi = AnsiFromUtf8(name);
    if (CompareAnsiNoCase(ansi, component) != 0 || Utf8FromAnsi(ansi) != name) continue;
    if (++matches > 1) break;
    found = name;
  }
  closedir(dir);
  return matches == 1 ? found : std::string();
}

std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> components;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string HostPath(std::string_view windows_path) {
  // A Windows string ends at its first zero.
  windows_path = windows_path.substr(0, windows_path.find('\0'));
  // The start of the walk: a drive's folder, the host root, or nothing (relative).
  std::string result;
  std::string_view rest = windows_path;
  if (rest.size() >= 2 && rest[1] == ':' && IsDriveLetter(rest[0])) {
    const char drive = static_cast<char>(rest[0] | 0x20);
    result = drive == 'z' ? "/" : InstallationFolder() + "/drive_" + drive + "/";
    rest.remove_prefix(2);
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    result = "/";
  }
  const bool trailing_separator = !rest.empty() && IsSeparator(rest.back());
  const std::vector<std::string_view> components = SplitComponents(rest);
  const auto finish = [trailing_separator](std::string* path) {
    if (!path->empty() && *path != "/" && !trailing_separator) path->pop_back();
  };

  // A path that exists as written needs no walk: the kernel found every
  // component with the exact spelling, so each of the walk's checks below
  // (a lstat of a prefix of this same path) would succeed and keep it.
  std::string exact = result;
  for (std::string_view component : components) {
    exact += Utf8FromAnsi(component);
    exact += '/';
  }
  finish(&exact);
  if (!exact.empty() && Exists(exact)) return exact;

  // Once a component is missing, nothing below it can exist: the rest is
  // taken as written.
  bool looking_up = true;
  for (std::string_view component : components) {
    std::string name = Utf8FromAnsi(component);
    if (looking_up && component != "." && component != "..") {
      const std::string exact = result + name;
      if (!Exists(exact)) {
        const std::string entry = FindEntryIgnoringCase(result, component);
        if (entry.empty()) {
          looking_up = false;
        } else {
          name = entry;
        }
      }
    }
    result += name;
    result += '/';
  }
  finish(&result);
  return result;
}
