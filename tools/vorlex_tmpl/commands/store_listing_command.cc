// vorlex-tmpl directions and templates: what the installation's template
// store holds.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/data/demo_content.h"
#include "tools/vorlex_tmpl/batch/direction_choice.h"
#include "json/json_text.h"
#include "tools/vorlex_tmpl/report/terminal_text.h"

using vxjson::JsonQuote;

namespace {

// Both commands read the whole installed store into a StoreContent and print from that copy,
// either as one JSON object or as lines for a terminal. RunDirections goes over all directions,
// while RunTemplates first has ChooseDirection pick one and then lists its templates. Text from
// the store passes through JsonQuote in the JSON form and through TerminalSafe in the other, so a
// name with special characters breaks neither.
constexpr char kDirectionsDetails[] =
    "Lists the directions of the installation's template store, in store order:\n"
    "DirID, folder, number of templates and display name. --json prints\n"
    "{\"directions\":[{\"dir_id\":1,\"name\":\"...\",\"folder\":\"...\",\"templates\":N}]}.\n"
    "Exit: 0 listed, 1 the store holds no directions, 3 the store cannot be read.";

constexpr char kTemplatesDetails[] =
    "Lists the templates of one direction (default: the store's first) in store\n"
    "order: name, dictionaries (most important first) and the number of lines of\n"
    "its \"SDBWORDS\" word list (- when it has none). --json prints\n"
    "{\"dir_id\":1,\"templates\":[{\"name\":\"...\",\"dictionaries\":[...],\"words\":N}]}\n"
    "(\"words\": null without a list).\n"
    "Exit: 0 listed, 3 the store cannot be read or holds no such direction.";

// `dir` stays empty unless --dir is given, and ChooseDirection receives it in that form. The
// directions command has no such option and does not read the field.
struct ListingOptions {
  bool json = false;
  std::optional<std::string> dir;
};

// Lines of a word list stream (CR LF or LF ends; a last line without an
// end counts).
std::size_t CountLines(const std::string& text) {
  // Only LF is counted, so CR LF is one end as well. "a\r\nb" has one LF plus an unfinished last
  // line, which makes 2; "a\nb\n" also makes 2, and an empty text 0.
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

int RunDirections(const ListingOptions& options) {
  StoreContent content;
  std::string error;
  if (!ReadInstalledStore(&content, &error)) {
    PrintError(error);
    return kExitInstallationError;
  }
  if (options.json) {
    std::string out = "{\"directions\":[";
    for (std::size_t i = 0; i < content.directions.size(); ++i) {
      const StoreDirection& d = content.directions[i];
      // The comma goes before every entry but the first, so an empty store gives a valid empty
      // array. The std::string is needed because two character pointers cannot be joined with +.
      out += (i ? "," : "") + std::string("{\"dir_id\":") + std::to_string(d.dir_id) +
             ",\"name\":" + JsonQuote(d.name) + ",\"folder\":" + JsonQuote(d.folder) +
             ",\"templates\":" + std::to_string(d.templates.size()) + "}";
    }
    // The JSON is passed as an argument, not as the format, so a percent sign in a name is printed
    // as it stands.
    std::printf("%s]}\n", out.c_str());
    // The exit code does not depend on the form of the output.
    return content.directions.empty() ? kExitNoResult : kExitOk;
  }
  // This form explains an empty store in words, where the JSON form shows an empty array; the exit
  // code is the same for both.
  if (content.directions.empty()) {
    PrintError("the template store holds no directions; `vorlex-tmpl install --demo` adds the "
               "demo's");
    return kExitNoResult;
  }
  for (const StoreDirection& d : content.directions) {
    std::printf("%d\t%s\t%zu templates\t%s\n", d.dir_id, TerminalSafe(d.folder).c_str(),
                d.templates.size(), TerminalSafe(d.name).c_str());
  }
  return kExitOk;
}

// A direction without templates still counts as listed and gives exit 0, while RunDirections
// returns 1 for a store without directions.
int RunTemplates(const ListingOptions& options) {
  StoreContent content;
  std::string error;
  const StoreDirection* direction = nullptr;
  // ChooseDirection runs only when the store was read. Either failure leaves its text in `error`,
  // and both give the same exit code.
  if (!ReadInstalledStore(&content, &error) ||
      (direction = ChooseDirection(content, options.dir, &error)) == nullptr) {
    PrintError(error);
    return kExitInstallationError;
  }
  if (options.json) {
    std::string out = "{\"dir_id\":" + std::to_string(direction->dir_id) + ",\"templates\":[";
    for (std::size_t i = 0; i < direction->templates.size(); ++i) {
      const StoreTemplate& t = direction->templates[i];
      out += (i ? "," : "") + std::string("{\"name\":") + JsonQuote(t.name) + ",\"dictionaries\":[";
      for (std::size_t k = 0; k < t.dictionaries.size(); ++k)
        out += (k ? "," : "") + JsonQuote(t.dictionaries[k]);
      // A missing stream and an empty one stay apart: the first gives null, the second 0.
      auto words = t.streams.find(kWordsStreamName);
      out += "],\"words\":" +
             (words == t.streams.end() ? std::string("null")
                                       : std::to_string(CountLines(words->second))) +
             "}";
    }
    std::printf("%s]}\n", out.c_str());
    return kExitOk;
  }
  std::printf("direction %d %s: %zu templates\n", direction->dir_id,
              TerminalSafe(direction->name).c_str(), direction->templates.size());
  for (const StoreTemplate& t : direction->templates) {
    std::string dictionaries;
    for (const std::string& d : t.dictionaries)
      dictionaries += (dictionaries.empty() ? "" : ",") + TerminalSafe(d);
    auto words = t.streams.find(kWordsStreamName);
    // The widths are minimums: a name longer than 16 bytes is not cut but pushes the rest of its
    // line to the right. The temporary string behind the last c_str() lives until the printf call
    // is over.
    std::printf("  %-16s %-32s %s\n", TerminalSafe(t.name).c_str(), dictionaries.c_str(),
                words == t.streams.end()
                    ? "-"
                    : (std::to_string(CountLines(words->second)) + " words").c_str());
  }
  return kExitOk;
}

}  // namespace

// Each of the two commands has its own ListingOptions, so their --json flags are independent.
void AddDirectionsCommand(CommandSet& commands) {
  auto options = std::make_shared<ListingOptions>();
  CLI::App* command =
      commands.Add("directions", "list the directions of the template store", kDirectionsDetails,
                   [options] { return RunDirections(*options); });
  command->add_flag("--json", options->json, "print one JSON object");
}

void AddTemplatesCommand(CommandSet& commands) {
  auto options = std::make_shared<ListingOptions>();
  CLI::App* command =
      commands.Add("templates", "list the templates of a direction", kTemplatesDetails,
                   [options] { return RunTemplates(*options); });
  command->add_option("--dir", options->dir, "the direction (default: the store's first)")
      ->type_name("DIRID|NAME");
  command->add_flag("--json", options->json, "print one JSON object");
}
