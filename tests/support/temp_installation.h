// A throw-away installation for one test: a fresh folder named by
// VORLEX_HOME, with the user hive inside it (VORLEX_USER_HIVE), removed with
// everything in it when the object goes. The previous settings come back.
#pragma once

#include <optional>
#include <string>

class TempInstallation {
 public:
  TempInstallation();
  ~TempInstallation();
  TempInstallation(const TempInstallation&) = delete;  // owns the folder
  TempInstallation& operator=(const TempInstallation&) = delete;

  // Host path of the installation folder, without a trailing slash.
  const std::string& root() const { return root_; }
  // root() + "/" + relative
  std::string Path(const std::string& relative) const;

 private:
  std::string root_;
  std::optional<std::string> saved_home_;
  std::optional<std::string> saved_user_hive_;
};
