// Runs a shell command line for a test and collects what it printed.
#pragma once

#include <string>

struct RunResult {
  int exit_code;       // -1 when the command could not run or did not exit
  std::string output;  // standard output and standard error together
};

RunResult RunCommand(const std::string& command_line);
