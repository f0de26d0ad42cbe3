// vorlex-tmpl infofile: builds a direction's scrambled template information
// file from a readable list, and dumps one back as such a list.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "auto_analyzer/template_info_file.h"
#include "auto_analyzer/template_info_format.h"
#include "platform/codepage/codepage.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/data/host_file.h"
#include "tools/vorlex_tmpl/data/template_info_list.h"
#include "tools/vorlex_tmpl/report/terminal_text.h"

namespace {

// The limit counts bytes in the ANSI code page, not in the UTF-8 list: in code page 1251 a name of
// 128 Cyrillic letters fits, although it takes 256 bytes in the list.
constexpr char kBuildDetails[] =
    "LIST holds one entry per line, three fields separated by tabs:\n"
    "  keyword file name <TAB> name tag <TAB> advice name\n"
    "(UTF-8; empty lines and lines starting with # are skipped). Each field is stored\n"
    "in the ANSI code page and may take at most 128 bytes there; a character the code\n"
    "page cannot hold becomes '?' with a warning naming its line, or, with --strict,\n"
    "stops the build (no file is written).\n"
    "Exit: 0 built, 3 LIST could not be used or OUT.tdx written.";

constexpr char kDumpDetails[] =
    "Prints a template information file in the form `infofile build` reads.\n"
    "Exit: 0 listed, 3 the file cannot be read or is no valid information file.";

// Reads, parses, reports lost characters, encodes in memory and writes last. The output path is
// not touched before that final step, so an earlier failure leaves a file already there as it was.
int Build(const std::string& list_path, const std::string& out_path, bool strict) {
  std::string text, error;
  if (!ReadHostFile(list_path, &text, &error)) {
    PrintErrorf("cannot read %s: %s", list_path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  std::vector<TemplateEntry> entries;
  std::vector<std::string> lost;
  // The two outputs differ in weight: a false result means that the list is unusable and error
  // says why, while lost names characters that were replaced in a list that still parsed.
  if (!ParseTemplateInfoList(text, &entries, &error, &lost)) {
    PrintErrorf("%s: %s", list_path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  for (const std::string& warning : lost) {
    // The same notes are labelled as errors under --strict. All of them are printed before the
    // check below returns, so one run shows every line that has to be changed.
    PrintErrorf("%s: %s: %s", strict ? "error" : "warning", list_path.c_str(), warning.c_str());
  }
  if (strict && !lost.empty()) return kExitInstallationError;
  if (!lost.empty()) PrintError("those characters became '?'");
  std::vector<std::uint8_t> bytes;
  if (WriteTemplateInfo(entries, &bytes) != TemplateInfoWriteStatus::kOk) {
    PrintErrorf("%s: a field is longer than 128 bytes", list_path.c_str());
    return kExitInstallationError;
  }
  // Building the string from iterators keeps the exact length, zero bytes included; going through
  // a C string would stop at the first zero.
  if (!WriteHostFile(out_path, std::string(bytes.begin(), bytes.end()), &error)) {
    PrintErrorf("cannot write %s: %s", out_path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  return kExitOk;
}

// Prints what the reader has put into the array before it looks at the verdict. For a refused
// file, entries that were read may thus appear first, followed by the error and exit code 3, so a
// script must check the exit code and not only the output.
int Dump(const std::string& path) {
  std::string bytes, error;
  if (!ReadHostFile(path, &bytes, &error)) {
    PrintErrorf("cannot read %s: %s", path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  CDynamicArray<TemplateEntry> entries;
  const bool accepted = ReadTemplateInfo(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size(), &entries);
  // This array counts from 1, so the last element is ElementAt(GetSize()) and an empty array skips
  // the loop.
  for (std::int32_t i = 1; i <= entries.GetSize(); ++i) {
    const TemplateEntry& entry = entries.ElementAt(i);
    // Fields are stored in the ANSI code page and are converted to UTF-8 before TerminalSafe sees
    // them. The tabs and the order of the fields are those that the build command expects in its
    // list.
    std::printf("%s\t%s\t%s\n", TerminalSafe(Utf8FromAnsi(entry.keyword_file_name)).c_str(),
                TerminalSafe(Utf8FromAnsi(entry.name_tag)).c_str(),
                TerminalSafe(Utf8FromAnsi(entry.advice_name)).c_str());
  }
  if (!accepted) {
    PrintErrorf("%s is not a valid template information file (size not a multiple of 384, "
                "wrong header signature or trailer code); the analyzer would not accept it",
                path.c_str());
    return kExitInstallationError;
  }
  return kExitOk;
}

}  // namespace

void AddInfofileCommands(CommandSet& commands) {
  CLI::App* infofile =
      commands.AddGroup("infofile", "build or dump a template information file (infobdb.tdx)");
  // Each argument has its own shared value, since the parser stores into it after this function
  // has returned and the lambda reads it later.
  auto list = std::make_shared<std::string>(), out = std::make_shared<std::string>();
  auto strict = std::make_shared<bool>(false);
  // Passing infofile as the parent makes this "infofile build" and lets the "dump" below exist
  // beside the top-level dump command.
  CLI::App* build =
      commands.Add("build", "build a template information file from a list", kBuildDetails,
                   [list, out, strict] { return Build(*list, *out, *strict); }, infofile);
  build->add_option("LIST", *list, "the tab-separated list")->required();
  build->add_option("OUT", *out, "the file to write")->type_name("OUT.tdx")->required();
  build->add_flag("--strict", *strict, "refuse characters the code page cannot hold");
  auto file = std::make_shared<std::string>();
  CLI::App* dump = commands.Add("dump", "list a template information file", kDumpDetails,
                                [file] { return Dump(*file); }, infofile);
  dump->add_option("FILE", *file, "the information file")->type_name("FILE.tdx")->required();
}
