// vorlex-tmpl: the project's command-line program; one subcommand per job.
#include <exception>
#include <string>

#include "tools/vorlex_tmpl/cli/command_set.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/cli/messages.h"

int main(int argc, char** argv) {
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
    return commands.Run(argc, argv);
  } catch (const std::exception& failure) {
    PrintError(std::string("stopped: ") + failure.what());
    return kExitInstallationError;
  }
}
