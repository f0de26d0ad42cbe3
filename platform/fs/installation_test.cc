/*
 * Checks how the installation folder and the two hive paths follow from environment settings. Each
 * table row gives a set of settings and the expected paths; ScopedSettings applies them for one
 * round of the loop and then restores the old environment. A last test removes all the settings to
 * reach the user database fallback.
 */
#include "platform/fs/installation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

// These are all the settings the code under test reads. One left out would leak in from the
// caller's environment and change the results.
constexpr const char* kSettings[] = {"VORLEX_HOME", "VORLEX_USER_HIVE", "XDG_DATA_HOME",
                                     "XDG_CONFIG_HOME", "HOME"};

// Sets the environment of one row and puts the old values back.
class ScopedSettings {
 public:
  explicit ScopedSettings(const std::map<std::string, std::string>& values) {
    for (const char* name : kSettings) {
      const char* old = std::getenv(name);
      // The value is copied because setenv or unsetenv may invalidate the pointer from getenv. An
      // unset name is stored as nullopt, apart from an empty value, so that it can be unset again.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      auto it = values.find(name);
      // A setting the row does not mention is removed, not left at its old value.
      if (it == values.end()) {
        unsetenv(name);
      } else {
        setenv(name, it->second.c_str(), 1);
      }
    }
  }
  ~ScopedSettings() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  ScopedSettings(const ScopedSettings&) = delete;  // restores once
  ScopedSettings& operator=(const ScopedSettings&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

struct Row {
  const char* name;
  std::map<std::string, std::string> settings;
  const char* installation;
  const char* user_hive;
};

// The slash cases differ: "/opt/vx//" loses both slashes, and "/x/config/" loses its one before
// "/vorlex/user.hive" is added.
const Row kRows[] = {
    {"explicit settings",
     {{"VORLEX_HOME", "/opt/vx"}, {"VORLEX_USER_HIVE", "/tmp/u.hive"}, {"HOME", "/home/a"}},
     "/opt/vx",
     "/tmp/u.hive"},
    {"trailing slashes dropped",
     {{"VORLEX_HOME", "/opt/vx//"}, {"HOME", "/home/a"}},
     "/opt/vx",
     "/home/a/.config/vorlex/user.hive"},
    {"xdg folders",
     {{"XDG_DATA_HOME", "/x/data"}, {"XDG_CONFIG_HOME", "/x/config/"}, {"HOME", "/home/a"}},
     "/x/data/vorlex",
     "/x/config/vorlex/user.hive"},
    {"home fallback",
     {{"HOME", "/home/a/"}},
     "/home/a/.local/share/vorlex",
     "/home/a/.config/vorlex/user.hive"},
    {"empty settings count as unset",
     {{"VORLEX_HOME", ""}, {"VORLEX_USER_HIVE", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
     "/h/.local/share/vorlex",
     "/h/.config/vorlex/user.hive"},
    {"relative xdg folders are ignored",
     {{"XDG_DATA_HOME", "rel"}, {"XDG_CONFIG_HOME", "rel"}, {"HOME", "/h"}},
     "/h/.local/share/vorlex",
     "/h/.config/vorlex/user.hive"},
};

TEST(Installation, FoldersFromTheEnvironment) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    // Destroyed at the end of each round, so every row starts from the original environment.
    ScopedSettings settings(row.settings);
    EXPECT_EQ(InstallationFolder(), row.installation);
    EXPECT_EQ(MachineHivePath(), std::string(row.installation) + "/machine.hive");
    EXPECT_EQ(UserHivePath(), row.user_hive);
  }
}

TEST(Installation, WithoutHomeUsesTheUserDatabase) {
  ScopedSettings settings({});
  const std::string folder = InstallationFolder();
  EXPECT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  // The home folder depends on the account running the test, so only the ending is fixed; it holds
  // even for a home of "/".
  EXPECT_TRUE(folder.ends_with("/.local/share/vorlex")) << folder;
}

}  // namespace
