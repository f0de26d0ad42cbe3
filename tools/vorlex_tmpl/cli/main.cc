// vorlex-tmpl: the project's command-line program; one subcommand per job.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "tools/vorlex_tmpl/cli/command_set.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/cli/heap_settings.h"
#include "tools/vorlex_tmpl/cli/messages.h"

namespace {

int RunCommand(int argc, char** argv) {
  // Nothing is meant to throw past a command; should memory run out, the
  // user gets a message and an exit code rather than an abort.
  try {
    CommandSet commands;
    AddInstallCommand(commands);
    AddComponentsCommand(commands);
    AddRegsvrCommand(commands);
    AddCompileCommand(commands);
    AddDumpCommand(commands);
    AddStoreCommands(commands);
    AddInfofileCommands(commands);
    AddDirectionsCommand(commands);
    AddTemplatesCommand(commands);
    AddAnalyzeCommand(commands);
    AddAdjustCommand(commands);
    AddSetupCommand(commands);
    AddKeywordsCommand(commands);
    AddLearnCommand(commands);
    return commands.Run(argc, argv);
  } catch (const std::exception& failure) {
    PrintError(std::string("stopped: ") + failure.what());
    return kExitInstallationError;
  }
}

// Results that never reached standard output (a full disk, a closed pipe,
// /dev/full) are a failure of the command, whatever it returned: one check
// for every command, after it is done.
int CheckStandardOutput(int exit_code) {
  errno = 0;
  std::cout.flush();
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && !std::ferror(stdout) && std::cout.good()) return exit_code;
  const int error = errno;
  PrintError(std::string("cannot write the results to standard output") +
             (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
  return kExitInstallationError;
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemoryForReuse();
  BackTheHeapWithHugePages();
  return CheckStandardOutput(RunCommand(argc, argv));
}
