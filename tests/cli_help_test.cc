// Every command of vorlex-tmpl explains itself with --help, on standard
// output and with exit code 0; a wrong option gets the usage and exit 2.

#include <gtest/gtest.h>

#include <string>

#include "tests/cli_support/cli_session.h"
#include "tests/support/temp_installation.h"

namespace {

constexpr const char* kCommands[] = {
    "install",    "components", "regsvr",  "compile", "dump",  "store",    "infofile",
    "directions", "templates",  "analyze", "adjust",  "setup", "keywords",
};

TEST(CliHelpTest, EveryCommandHasHelp) {
  TempInstallation installation;
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    RunResult help = RunVorlexTmpl(std::string(command) + " --help");
    EXPECT_EQ(help.exit_code, 0) << help.output;
    EXPECT_EQ(help.output.rfind("usage: vorlex-tmpl " + std::string(command), 0), 0u)
        << help.output;
  }
  RunResult overview = RunVorlexTmpl("--help");
  EXPECT_EQ(overview.exit_code, 0);
  for (const char* command : kCommands)
    EXPECT_NE(overview.output.find(std::string("  ") + command + " "), std::string::npos)
        << command;
}

TEST(CliHelpTest, AnUnknownOptionGetsTheUsage) {
  TempInstallation installation;
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    RunResult wrong = RunVorlexTmpl(std::string(command) + " --no-such-option");
    EXPECT_EQ(wrong.exit_code, 2) << wrong.output;
    EXPECT_NE(wrong.output.find("unknown option --no-such-option"), std::string::npos)
        << wrong.output;
    EXPECT_NE(wrong.output.find("usage: vorlex-tmpl"), std::string::npos) << wrong.output;
  }
}

}  // namespace
