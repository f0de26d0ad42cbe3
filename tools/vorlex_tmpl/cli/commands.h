// The commands of vorlex-tmpl. Each command's file declares its options and
// what it does in one function that adds it to the program's parser: the
// options are members of the command's own options struct, each bound by one
// add_option or add_flag line; a new command is one more such function,
// declared here and called from main.cc.
#pragma once

#include "tools/vorlex_tmpl/cli/command_set.h"
#include "tools/vorlex_tmpl/cli/exit_codes.h"

void AddInstallCommand(CommandSet& commands);
void AddComponentsCommand(CommandSet& commands);
void AddRegsvrCommand(CommandSet& commands);
void AddCompileCommand(CommandSet& commands);
void AddDumpCommand(CommandSet& commands);
void AddStoreCommands(CommandSet& commands);
void AddInfofileCommands(CommandSet& commands);
void AddDirectionsCommand(CommandSet& commands);
void AddTemplatesCommand(CommandSet& commands);
void AddAnalyzeCommand(CommandSet& commands);
void AddAdjustCommand(CommandSet& commands);
void AddSetupCommand(CommandSet& commands);
void AddKeywordsCommand(CommandSet& commands);
void AddLearnCommand(CommandSet& commands);
