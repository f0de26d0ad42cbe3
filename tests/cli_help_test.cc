// Every command of vorlex-tmpl explains itself with -h and --help, on
// standard output and with exit code 0; a wrong option is one message on
// standard error that names it, and exit code 2.

#include <gtest/gtest.h>

#include <string>

#include "tests/cli_support/cli_session.h"
#include "tests/support/temp_installation.h"

namespace {

// Both tests below walk this list, so a command missing from it goes unchecked. An entry of two
// words is a subcommand and is passed to the program as it stands.
constexpr const char* kCommands[] = {
    "install",      "components",   "regsvr",         "compile",       "dump",
    "store import", "store export", "infofile build", "infofile dump", "directions",
    "templates",    "analyze",      "adjust",         "setup",         "keywords",
};

TEST(CliHelpTest, EveryCommandHasHelp) {
  TempInstallation installation;
  for (const char* command : kCommands) {
    // Each flag carries its leading space, so it can be appended straight to the command.
    for (const char* flag : {" -h", " --help"}) {
      SCOPED_TRACE(std::string(command) + flag);
      RunResult help = RunVorlexTmplStdout(std::string(command) + flag);
      EXPECT_EQ(help.exit_code, 0) << help.output;
      EXPECT_NE(help.output.find("usage: vorlex-tmpl " + std::string(command)), std::string::npos)
          << help.output;
      EXPECT_NE(help.output.find("Exit: "), std::string::npos) << help.output;
    }
    // help COMMAND prints the same.
    SCOPED_TRACE(std::string("help ") + command);
    EXPECT_EQ(RunVorlexTmpl(std::string("help ") + command).output,
              RunVorlexTmpl(std::string(command) + " --help").output);
  }
  for (const char* form : {"--help", "-h", "help"}) {
    SCOPED_TRACE(form);
    RunResult overview = RunVorlexTmpl(form);
    EXPECT_EQ(overview.exit_code, 0);
    for (const char* command : kCommands) {
      // The general help is searched by first word: "store import" gives "store". For "analyze"
      // find returns npos, and substr then keeps the whole name.
      const std::string first_word = std::string(command).substr(0, std::string(command).find(' '));
      // The spaces around the word keep it from matching inside a longer one.
      EXPECT_NE(overview.output.find("  " + first_word + " "), std::string::npos) << command;
    }
  }
  RunResult version = RunVorlexTmplStdout("--version");
  EXPECT_EQ(version.exit_code, 0);
  // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
  // version is left open.
  EXPECT_EQ(version.output.rfind("vorlex-tmpl 5.", 0), 0u) << version.output;
}

TEST(CliHelpTest, AnUnknownOptionIsNamedOnStandardError) {
  TempInstallation installation;
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    // Only standard error is captured here, so a message printed on standard output would fail the
    // prefix check below.
    RunResult wrong = RunVorlexTmplStderr(std::string(command) + " --no-such-option");
    EXPECT_EQ(wrong.exit_code, 2) << wrong.output;
    EXPECT_EQ(wrong.output.rfind("vorlex-tmpl: ", 0), 0u) << wrong.output;
    EXPECT_NE(wrong.output.find("--no-such-option"), std::string::npos) << wrong.output;
    EXPECT_NE(wrong.output.find("--help"), std::string::npos) << wrong.output;
  }
}

}  // namespace
