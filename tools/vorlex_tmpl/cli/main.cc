// vorlex-tmpl: the project's command-line program; one subcommand per job.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "tools/vorlex_tmpl/cli/command_line.h"
#include "tools/vorlex_tmpl/cli/commands.h"

namespace {

struct Subcommand {
  const char* name;
  int (*run)(const std::vector<std::string>&);
  const char* summary;
};

constexpr Subcommand kSubcommands[] = {
    {"install", RunInstall, "make or update an installation and register its components"},
    {"components", RunComponents, "list the registered component classes and product folders"},
    {"regsvr", RunRegsvr, "register or unregister component libraries"},
    {"compile", RunCompile, "compile a keyword source into a compiled keyword file (.bdb)"},
    {"dump", RunDump, "list what a compiled keyword file holds"},
    {"store", RunStore, "import or export the template store as JSON"},
    {"infofile", RunInfofile, "build or dump a template information file (infobdb.tdx)"},
    {"directions", RunDirections, "list the directions of the template store"},
    {"templates", RunTemplates, "list the templates of a direction"},
    {"analyze", RunAnalyze, "choose the template of texts through the analyzer provider"},
    {"adjust", RunAdjust, "adapt a translation document (JSON) to a text"},
    {"setup", RunSetup, "choose the analyzer kind in the provider's dialog"},
    {"keywords", RunKeywords, "edit the semi-automatic analyzer's word lists (dialog)"},
    {"learn", RunLearn, "learn keyword sources and word lists from texts sorted by subject"},
};

void PrintUsage(FILE* out) {
  std::fputs("usage: vorlex-tmpl COMMAND [options]   (COMMAND --help for its options)\n", out);
  for (const Subcommand& command : kSubcommands) {
    std::fprintf(out, "  %-12s %s\n", command.name, command.summary);
  }
  std::fputs("The installation is $VORLEX_HOME (default ~/.local/share/vorlex) or --root DIR.\n",
             out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
    PrintUsage(stdout);
    return kExitOk;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  for (const Subcommand& command : kSubcommands) {
    if (std::strcmp(argv[1], command.name) != 0) continue;
    // Nothing is meant to throw here; should memory run out, the user gets
    // a message and an exit code rather than an abort.
    try {
      return command.run(args);
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "vorlex-tmpl %s stopped: %s\n", command.name, failure.what());
      return kExitInstallationError;
    }
  }
  std::fprintf(stderr, "unknown command \"%s\"\n", argv[1]);
  PrintUsage(stderr);
  return kExitUsage;
}
