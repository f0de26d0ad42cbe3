// Test helper: runs this test program again in a child process, limited to
// one test, so that a test can watch what a fresh process does (another
// user, another environment, two writers at once).
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// Starts the child; returns its pid, or -1. The child runs only the tests
// matching `filter` with the settings `env` added; with `as_user` >= 0 it
// becomes that user (and group) first. Its output goes to /dev/null.
inline pid_t StartSelf(const std::string& filter,
                       const std::vector<std::pair<std::string, std::string>>& env,
                       int as_user = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  if (as_user >= 0 &&
      (setgid(static_cast<gid_t>(as_user)) != 0 || setuid(static_cast<uid_t>(as_user)) != 0)) {
    _exit(125);
  }
  if (std::freopen("/dev/null", "w", stdout) == nullptr ||
      std::freopen("/dev/null", "w", stderr) == nullptr) {
    _exit(126);
  }
  const std::string filter_flag = "--gtest_filter=" + filter;
  execl("/proc/self/exe", "test-child", filter_flag.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

// The exit status of child `pid`; -1 when it did not exit normally.
inline int WaitForChild(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
