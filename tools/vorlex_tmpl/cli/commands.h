// The subcommands of vorlex-tmpl. Each takes the words after its name and
// returns an ExitCode (command_line.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/vorlex_tmpl/cli/command_line.h"

int RunInstall(const std::vector<std::string>& args);
int RunComponents(const std::vector<std::string>& args);
int RunRegsvr(const std::vector<std::string>& args);
int RunCompile(const std::vector<std::string>& args);
int RunDump(const std::vector<std::string>& args);
int RunStore(const std::vector<std::string>& args);
int RunInfofile(const std::vector<std::string>& args);
int RunDirections(const std::vector<std::string>& args);
int RunTemplates(const std::vector<std::string>& args);
int RunAnalyze(const std::vector<std::string>& args);
int RunAdjust(const std::vector<std::string>& args);
int RunSetup(const std::vector<std::string>& args);
int RunKeywords(const std::vector<std::string>& args);
int RunLearn(const std::vector<std::string>& args);

// Points the process at the installation that --root names (VORLEX_HOME),
// so that the registry and every path below use it.
void UseInstallationRoot(const std::string& root);

// The start of a command that takes options only: parses `args`, prints
// `usage` to standard output on --help (kExitOk) or to standard error on a
// usage error or a positional word (kExitUsage), and applies --root. A
// negative result means go on with *parsed; else it is the exit code.
int ParseOptionsOnly(const std::vector<std::string>& args, const OptionSpec& known,
                     const char* usage, std::optional<ParsedArguments>* parsed);
