/*
 * Points the two environment variables at a fresh temporary folder while the object lives, then
 * removes the folder and restores them. The environment belongs to the whole process and is
 * inherited by commands started meanwhile, so nested objects must go in reverse order.
 */
#include "tests/support/temp_installation.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

std::optional<std::string> ReadEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void RestoreEnv(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    // A variable that was unset before becomes unset again, not empty.
    unsetenv(name);
  }
}

}  // namespace

TempInstallation::TempInstallation()
    : saved_home_(ReadEnv("VORLEX_HOME")), saved_user_hive_(ReadEnv("VORLEX_USER_HIVE")) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorlex-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so root_ is copied afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  setenv("VORLEX_HOME", root_.c_str(), 1);
  setenv("VORLEX_USER_HIVE", Path("user.hive").c_str(), 1);
}

TempInstallation::~TempInstallation() {
  std::error_code ignored;
  // Gives the owner access again in case a test took it from the folder, which would stop the
  // removal.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(root_, ignored);
  RestoreEnv("VORLEX_HOME", saved_home_);
  RestoreEnv("VORLEX_USER_HIVE", saved_user_hive_);
}

std::string TempInstallation::Path(const std::string& relative) const {
  return root_ + "/" + relative;
}
