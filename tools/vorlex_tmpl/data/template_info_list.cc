/*
 * Turns tab-separated UTF-8 lines into entries of three ANSI fields. Each line is split, then each
 * field is converted, compared with its conversion back to find lost characters, and measured. A
 * wrong field count or an oversized field ends the run with an error, while a lost character gives
 * at most a warning.
 */
#include "tools/vorlex_tmpl/data/template_info_list.h"

#include <sstream>

#include "auto_analyzer/template_info_format.h"
#include "platform/codepage/codepage.h"
#include "tools/vorlex_tmpl/report/terminal_text.h"

namespace {

// Indexed by field position, so the order must match the columns of a line.
constexpr const char* kFieldNames[] = {"keyword file name", "name tag", "advice name"};

// Gives one field more than there are tabs, empty ones included: "a", tab, tab, "b" yields "a", ""
// and "b".
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', begin);
    fields.push_back(line.substr(begin, tab == std::string::npos ? tab : tab - begin));
    if (tab == std::string::npos) return fields;
    begin = tab + 1;
  }
}

// The first character of the UTF-8 field that does not survive the trip
// through the code page, described for a message; empty when all do.
std::string FirstLostCharacter(std::string_view field) {
  for (std::size_t at = 0; at < field.size();) {
    char32_t c = 0;
    std::size_t length = DecodeUtf8Character(field.substr(at), &c);
    if (length == 0) return "a byte that is not UTF-8";
    const std::string_view character = field.substr(at, length);
    // A lost character comes back as something else, usually '?', while a real '?' comes back
    // equal and is not reported.
    if (Utf8FromAnsi(AnsiFromUtf8(character)) != character) return DescribeCharacter(c);
    at += length;
  }
  return {};
}

}  // namespace

bool ParseTemplateInfoList(const std::string& text, std::vector<TemplateEntry>* entries,
                           std::string* error, std::vector<std::string>* warnings) {
  std::istringstream lines(text);
  std::string line;
  // Skipped lines are counted too, so the number matches the file.
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() != 3) {
      *error = "line " + std::to_string(number) + ": expected 3 tab-separated fields, found " +
               std::to_string(fields.size());
      return false;
    }
    std::string ansi[3];
    for (int f = 0; f < 3; ++f) {
      ansi[f] = AnsiFromUtf8(fields[f]);
      if (warnings != nullptr && Utf8FromAnsi(ansi[f]) != fields[f]) {
        warnings->push_back("line " + std::to_string(number) + ": the " + kFieldNames[f] +
                            " holds " + FirstLostCharacter(fields[f]) + ", which code page " +
                            std::to_string(GetACP()) + " cannot hold");
      }
      // Measured after conversion, since the limit is in ANSI bytes: a Cyrillic letter takes two
      // bytes in UTF-8 but one in windows-1251.
      if (ansi[f].size() > template_info::kFieldSize) {
        *error = "line " + std::to_string(number) + ": the " + kFieldNames[f] + " is " +
                 std::to_string(ansi[f].size()) + " bytes long; a field holds at most " +
                 std::to_string(template_info::kFieldSize) + " bytes";
        return false;
      }
    }
    // Entries are appended and never cleared here, so those of earlier lines remain when a later
    // line fails.
    entries->push_back({ansi[0], ansi[1], ansi[2]});
  }
  return true;
}
