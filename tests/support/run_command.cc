/*
 * Runs the command through popen with standard error joined to standard output. The pipe is read
 * to its end before pclose waits, so a command with much output cannot block.
 */
#include "tests/support/run_command.h"

#include <sys/wait.h>

#include <cstdio>

RunResult RunCommand(const std::string& command_line) {
  const std::string command = command_line + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  RunResult result{-1, ""};
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
