/*
 * Builds the command tree of the program on CLI11 and runs the command that the user chose. The
 * constructor sets up the global options and the help command; Add and AddGroup hang further
 * commands into the tree, and Add records an action for each. Run parses the arguments, turns
 * parse errors into one message with the usage exit code, applies the global options and then
 * calls the action of the deepest command reached. Commands must therefore be added before Run.
 */
#include "tools/vorlex_tmpl/cli/command_set.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "tools/vorlex_tmpl/cli/exit_codes.h"
#include "tools/vorlex_tmpl/cli/messages.h"

namespace fs = std::filesystem;

namespace {

// The deepest command the parser had reached ("vorlex-tmpl store import").
const CLI::App* DeepestCommand(const CLI::App& app, std::string* path) {
  const CLI::App* current = &app;
  *path = app.get_name();
  for (;;) {
    // Without a filter this gives the subcommands that were parsed, not those that exist.
    const auto chosen = current->get_subcommands();
    if (chosen.empty()) return current;
    current = chosen.front();
    *path += " " + current->get_name();
  }
}

}  // namespace

// Makes the root absolute, so that VORLEX_HOME names the same folder even if the working directory
// changes; if that fails, the root is used as given. A value already in the environment is
// replaced.
void UseInstallationRoot(const std::string& root) {
  std::error_code ec;
  fs::path absolute = fs::absolute(root, ec);
  setenv("VORLEX_HOME", (ec ? fs::path(root) : absolute).lexically_normal().c_str(), 1);
}

// The validator answers an empty string for a valid word and the complaint otherwise: for "auto"
// and "semi", the value "x" gives: is auto|semi, not "x". It holds copies of the words because it
// outlives this call.
CLI::Validator OneOf(std::vector<std::string> words) {
  std::string list;
  for (const std::string& word : words) list += (list.empty() ? "" : "|") + word;
  return CLI::Validator(
      [words, list](std::string& value) -> std::string {
        for (const std::string& word : words)
          if (value == word) return "";
        return "is " + list + ", not \"" + value + "\"";
      },
      "");
}

CommandSet::CommandSet() : app_("", "vorlex-tmpl") {
  app_.description(
      "Chooses the subject template of texts for machine translation.\n"
      "The installation is $VORLEX_HOME (default ~/.local/share/vorlex) or --root DIR.");
  app_.set_version_flag("--version", "vorlex-tmpl " VORLEX_VERSION);
  app_.get_formatter()->label("Usage", "usage");
  app_.get_formatter()->column_width(26);
  app_.require_subcommand(1);
  // Inherited by every command: the global options may follow it.
  app_.fallthrough();
  app_.add_option("--root", root_, "the installation folder (instead of $VORLEX_HOME)")
      ->type_name("DIR");
  app_.add_flag("-q,--quiet", quiet_, "no notes, no summary, no progress bar");
  app_.add_flag("-v,--verbose", verbose_,
                "explain why a component does not load (as VORLEX_COM_TRACE does)");
  app_.footer("`vorlex-tmpl help COMMAND` or `vorlex-tmpl COMMAND --help` describes a command.");
  AddHelpCommand();
}

CLI::App* CommandSet::Add(const std::string& name, const std::string& summary,
                          const std::string& details, std::function<int()> action,
                          CLI::App* parent) {
  CLI::App* command = (parent ? parent : &app_)->add_subcommand(name, summary);
  command->footer((details.empty() ? "" : details + "\n") +
                  "Global options, before or after the command: --root DIR, -q, -v "
                  "(`vorlex-tmpl --help`).\n");
  // Keyed by the command's address, which is how Run finds the action after parsing.
  actions_[command] = std::move(action);
  return command;
}

// A group has no action of its own; requiring a subcommand makes the parser refuse the group's
// name alone.
CLI::App* CommandSet::AddGroup(const std::string& name, const std::string& summary) {
  CLI::App* group = app_.add_subcommand(name, summary);
  group->require_subcommand(1);
  return group;
}

CLI::App* CommandSet::Find(const std::string& name) {
  try {
    return app_.get_subcommand(name);
  } catch (const CLI::OptionNotFound&) {
    return nullptr;
  }
}

void CommandSet::AddHelpCommand() {
  // Shared, because the option writes the words while parsing and the action reads them later,
  // both after this function has returned. The action's copy of the pointer keeps them alive.
  auto words = std::make_shared<std::vector<std::string>>();
  CLI::App* help =
      Add("help", "describe the program or a command (help COMMAND)", "", [this, words]() {
        CLI::App* command = &app_;
        std::string path = app_.get_name();
        for (const std::string& word : *words) {
          try {
            command = command->get_subcommand(word);
          } catch (const CLI::OptionNotFound&) {
            // The words already found, without the program's name: for "help store foo" the path
            // is "vorlex-tmpl store", so the message names "store foo".
            const std::string before =
                path == app_.get_name() ? "" : path.substr(app_.get_name().size() + 1) + " ";
            return UsageError("help: there is no command \"" + before + word +
                              "\"; `vorlex-tmpl --help` lists them");
          }
          path += " " + word;
        }
        // The formatter itself: help() would describe the help command.
        std::cout << command->get_formatter()->make_help(command, path, CLI::AppFormatMode::Normal);
        return static_cast<int>(kExitOk);
      });
  help->add_option("COMMAND", *words, "a command, and a subcommand for store and infofile");
}

int CommandSet::UsageError(const std::string& what) const {
  PrintError(what);
  return kExitUsage;
}

int CommandSet::Run(int argc, char** argv) {
  try {
    app_.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 also reports --help and --version by an exception, with exit code 0; exit() prints the
    // text asked for.
    if (error.get_exit_code() == 0) return app_.exit(error, std::cout, std::cerr);
    std::string path;
    const CLI::App* reached = DeepestCommand(app_, &path);
    std::string what = error.what();
    const std::vector<std::string> rest = app_.remaining(true);
    // A group without its subcommand: name the ones it has.
    if (dynamic_cast<const CLI::RequiredError*>(&error) &&
        reached->get_require_subcommand_min() > 0) {
      what = "name one of:";
      // The filter that accepts all is needed to list the existing subcommands; without it the
      // call gives the parsed ones.
      for (const CLI::App* sub : reached->get_subcommands([](const CLI::App*) { return true; }))
        what += " " + sub->get_name();
      if (!rest.empty()) what += " (not \"" + rest.front() + "\")";
    } else if (!rest.empty() && !dynamic_cast<const CLI::ExtrasError*>(&error)) {
      // A missing argument is found before the words that are wrong.
      what = "not expected: " + rest.front() + "; and " + what;
    }
    // Drops the program's name and the space after it: "vorlex-tmpl store import" becomes "store
    // import: ", and the bare program name gives no prefix.
    const std::string command =
        path.size() > app_.get_name().size() ? path.substr(app_.get_name().size() + 1) + ": " : "";
    return UsageError(command + what + " (`" + path + " --help` describes it)");
  }
  // The global options take effect before the action runs, so that it finds the environment
  // already set.
  SetQuiet(quiet_);
  if (verbose_) setenv("VORLEX_COM_TRACE", "1", 1);
  if (!root_.empty()) UseInstallationRoot(root_);
  std::string path;
  const CLI::App* command = DeepestCommand(app_, &path);
  auto action = actions_.find(command);
  if (action == actions_.end())
    return UsageError("name a command; `vorlex-tmpl --help` lists them");
  return action->second();
}
