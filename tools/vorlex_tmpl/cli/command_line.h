// A small parser for "tool COMMAND [--flag] [--option VALUE] [ARG...]".
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Exit codes of every subcommand.
enum ExitCode : int {
  kExitOk = 0,
  kExitNoResult = 1,
  kExitUsage = 2,
  kExitInstallationError = 3,
};

struct OptionSpec {
  std::set<std::string> flags;    // e.g. "--force", "--json", "/u"
  std::set<std::string> options;  // take a value: "--root DIR" or "--root=DIR"
};

class ParsedArguments {
 public:
  // Parses `args` (the words after the subcommand). Words that do not start
  // with "--" are positional unless they are a known flag or option ("/u",
  // "-j"); a known short option may carry its value attached ("-j4"). On a
  // word that starts with "--" and is neither a known flag nor
  // option, or an option without its value, returns nullopt and sets `error`.
  static std::optional<ParsedArguments> Parse(const std::vector<std::string>& args,
                                              const OptionSpec& known, std::string* error);

  bool Has(const std::string& flag) const { return flags_.count(flag) != 0; }
  std::optional<std::string> Value(const std::string& option) const;
  const std::vector<std::string>& positional() const { return positional_; }

 private:
  std::set<std::string> flags_;
  std::map<std::string, std::string> values_;
  std::vector<std::string> positional_;
};
