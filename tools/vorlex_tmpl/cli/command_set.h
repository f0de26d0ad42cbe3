// The commands of vorlex-tmpl on one argument parser (CLI11). Each command's
// file declares its options and its action in a function that adds its
// subcommand (commands.h); this class runs the one the command line names.
//
// Every command has -h/--help; the program has --version and the global
// options --root DIR, -q and -v, which may stand before or after the command.
// A usage error is one message on standard error that says what is wrong,
// and exit code 2.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <map>
#include <string>

class CommandSet {
 public:
  CommandSet();

  // Adds the command `name` below `parent` (the program when null), with a
  // one-line summary and the text its help prints after the options. The
  // action runs when the command line names this command, after parsing.
  CLI::App* Add(const std::string& name, const std::string& summary, const std::string& details,
                std::function<int()> action, CLI::App* parent = nullptr);
  // A command that only groups others ("store import", "store export").
  CLI::App* AddGroup(const std::string& name, const std::string& summary);
  // A command added before (a group, for a subcommand another file adds:
  // Add("recover", ..., Find("store"))); null when there is none.
  CLI::App* Find(const std::string& name);

  // Parses the command line and runs the command; the exit code.
  int Run(int argc, char** argv);

 private:
  void AddHelpCommand();
  int UsageError(const std::string& what) const;

  CLI::App app_;
  std::map<const CLI::App*, std::function<int()>> actions_;
  std::string root_;
  bool quiet_ = false;
  bool verbose_ = false;
};

// Points the process at the installation that --root names (VORLEX_HOME),
// so that the registry and every path below use it.
void UseInstallationRoot(const std::string& root);

// A check for options that take a word from a fixed list: the message says
// which words are accepted.
CLI::Validator OneOf(std::vector<std::string> words);
