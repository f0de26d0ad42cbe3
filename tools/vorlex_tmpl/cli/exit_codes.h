// Exit codes of every command; README.md's table says which command ends
// with which.
#pragma once

enum ExitCode : int {
  kExitOk = 0,
  kExitNoResult = 1,
  kExitUsage = 2,
  kExitInstallationError = 3,
};
