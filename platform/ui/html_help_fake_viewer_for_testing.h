// A stand-in help viewer for tests: a small shell script, written into a
// test's folder, that records its arguments (one a line) into a file, and
// the wait for that record. The script is named by VORLEX_HELP_VIEWER.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

class FakeHelpViewer {
 public:
  // Writes `folder`/viewer.sh (executable) recording into `folder`/args.txt.
  explicit FakeHelpViewer(const std::string& folder)
      : script_(folder + "/viewer.sh"), record_(folder + "/args.txt") {
    std::ofstream(script_) << "#!/bin/sh\n"
                           << "printf '%s\\n' \"$@\" > '" << record_ << ".part'\n"
                           << "mv '" << record_ << ".part' '" << record_ << "'\n";
    chmod(script_.c_str(), 0755);
  }
  const std::string& script() const { return script_; }

  // The arguments the viewer recorded, one a line; nullopt when none came
  // within a generous bound (the viewer runs detached, on its own time).
  std::optional<std::string> WaitForArguments() const {
    for (int i = 0; i < 2000; ++i) {
      if (std::filesystem::exists(record_)) {
        std::ifstream in(record_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }
  void Forget() const { std::filesystem::remove(record_); }

 private:
  std::string script_;
  std::string record_;
};
