// Test helper: sets (or unsets) environment variables for one scope and
// puts the previous values back when it goes.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ScopedEnvForTesting {
 public:
  ScopedEnvForTesting() = default;
  ~ScopedEnvForTesting() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }
  ScopedEnvForTesting(const ScopedEnvForTesting&) = delete;  // restores once
  ScopedEnvForTesting& operator=(const ScopedEnvForTesting&) = delete;

  // value nullopt: unset the variable.
  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* previous = std::getenv(name.c_str());
    saved_.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
