/*
 * Sorts the words after a subcommand into flags, option values and positional arguments in one
 * pass from left to right. Parse decides on each word by the names in `known` and stops at the
 * first error; the accessors then look up what it stored.
 */
#include "tools/vorlex_tmpl/cli/command_line.h"

std::optional<ParsedArguments> ParsedArguments::Parse(const std::vector<std::string>& args,
                                                      const OptionSpec& known,
                                                      std::string* error) {
  ParsedArguments parsed;
  bool only_positional = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // A short option with its value attached, as in "-j4".
    if (!only_positional && word.size() > 2 && word[0] == '-' && word[1] != '-' &&
        known.options.count(word.substr(0, 2))) {
      // "-j4" is stored as "-j" with the value "4". An option given again replaces its earlier
      // value.
      parsed.values_[word.substr(0, 2)] = word.substr(2);
      continue;
    }
    if (only_positional || word == "-" ||
        (word.rfind("--", 0) != 0 && !known.flags.count(word) && !known.options.count(word))) {
      parsed.positional_.push_back(word);
      continue;
    }
    // Words after "--" are positional, even if they look like options.
    if (word == "--") {
      only_positional = true;
      continue;
    }
    std::string name = word;
    std::optional<std::string> inline_value;
    // Splits at the first "=", so "--root=a=b" gives the value "a=b".
    if (size_t eq = word.find('='); eq != std::string::npos) {
      name = word.substr(0, eq);
      inline_value = word.substr(eq + 1);
    }
    // A flag with a value, as in "--force=1", does not match here and ends as an unknown option.
    if (known.flags.count(name) && !inline_value) {
      parsed.flags_.insert(name);
    } else if (known.options.count(name)) {
      if (inline_value) {
        parsed.values_[name] = *inline_value;
      } else if (i + 1 < args.size()) {
        // The next word is taken as the value whatever it looks like, and is skipped by the loop.
        parsed.values_[name] = args[++i];
      } else {
        *error = "option " + name + " needs a value";
        return std::nullopt;
      }
    } else {
      *error = "unknown option " + word;
      return std::nullopt;
    }
  }
  return parsed;
}

std::optional<std::string> ParsedArguments::Value(const std::string& option) const {
  auto it = values_.find(option);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}
