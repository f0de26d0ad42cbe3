#include "platform/fs/installation.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The value of an environment setting; empty when unset or empty.
std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// $HOME, else the home folder of the user database.
std::string HomeFolder() {
  std::string home = Setting("HOME");
  if (!home.empty()) return WithoutTrailingSlashes(home);
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return WithoutTrailingSlashes(entry->pw_dir);
  }
  return "/";
}

// An XDG base folder: the setting when it holds an absolute path (the XDG
// rules ignore relative ones), else the fallback below the home folder.
std::string XdgFolder(const char* setting, const char* below_home) {
  const std::string value = Setting(setting);
  if (!value.empty() && value.front() == '/') return WithoutTrailingSlashes(value);
  const std::string home = HomeFolder();
  return (home == "/" ? "" : home) + "/" + below_home;
}

}  // namespace

std::string InstallationFolder() {
  const std::string home = Setting("VORLEX_HOME");
  if (!home.empty()) return WithoutTrailingSlashes(home);
  return XdgFolder("XDG_DATA_HOME", ".local/share") + "/vorlex";
}

std::string MachineHivePath() { return InstallationFolder() + "/machine.hive"; }

std::string UserHivePath() {
  const std::string hive = Setting("VORLEX_USER_HIVE");
  if (!hive.empty()) return hive;
  return XdgFolder("XDG_CONFIG_HOME", ".config") + "/vorlex/user.hive";
}
