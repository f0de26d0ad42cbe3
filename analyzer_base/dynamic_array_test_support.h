// Test helpers for CDynamicArray: an element whose construction can be made
// to fail, and a current folder inside a throw-away installation.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "tests/support/temp_installation.h"

// Default construction throws while fail_constructions is set, which the
// array takes for a failed allocation.
struct FailingElement {
  FailingElement() {
    if (fail_constructions) throw std::runtime_error("construction refused");
  }
  int value = 0;
  static inline bool fail_constructions = false;
};

// Makes a fresh installation folder the current folder for its lifetime.
class CurrentFolderInTempInstallation {
 public:
  CurrentFolderInTempInstallation() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(installation_.root());
  }
  ~CurrentFolderInTempInstallation() { std::filesystem::current_path(previous_); }
  CurrentFolderInTempInstallation(const CurrentFolderInTempInstallation&) = delete;
  CurrentFolderInTempInstallation& operator=(const CurrentFolderInTempInstallation&) = delete;

 private:
  TempInstallation installation_;
  std::filesystem::path previous_;
};
