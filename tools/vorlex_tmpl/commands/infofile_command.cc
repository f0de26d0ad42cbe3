// vorlex-tmpl infofile: builds a direction's scrambled template information
// file from a readable list, and dumps one back as such a list.
#include <cstdio>
#include <string>
#include <vector>

#include "auto_analyzer/template_info_file.h"
#include "auto_analyzer/template_info_format.h"
#include "platform/codepage/codepage.h"
#include "tools/vorlex_tmpl/cli/command_line.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/data/host_file.h"
#include "tools/vorlex_tmpl/data/template_info_list.h"
#include "tools/vorlex_tmpl/report/terminal_text.h"

namespace {

constexpr char kUsage[] =
    "usage: vorlex-tmpl infofile build [--strict] LIST OUT.tdx\n"
    "       vorlex-tmpl infofile dump FILE.tdx\n"
    "  LIST holds one entry per line, three fields separated by tabs:\n"
    "    keyword file name <TAB> name tag <TAB> advice name\n"
    "  (UTF-8; empty lines and lines starting with # are skipped). Each field\n"
    "  is stored in the ANSI code page and may take at most 128 bytes there; a\n"
    "  character the code page cannot hold becomes '?' with a warning naming its\n"
    "  line, or, with --strict, stops the build (no file is written).\n"
    "  dump prints a file back in the same form.\n";

int Build(const std::string& list_path, const std::string& out_path, bool strict) {
  std::string text, error;
  if (!ReadHostFile(list_path, &text, &error)) {
    std::fprintf(stderr, "cannot read %s: %s\n", list_path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  std::vector<TemplateEntry> entries;
  std::vector<std::string> lost;
  if (!ParseTemplateInfoList(text, &entries, &error, &lost)) {
    std::fprintf(stderr, "%s: %s\n", list_path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  for (const std::string& warning : lost) {
    std::fprintf(stderr, "%s: %s: %s\n", strict ? "error" : "warning", list_path.c_str(),
                 warning.c_str());
  }
  if (strict && !lost.empty()) return kExitInstallationError;
  if (!lost.empty()) std::fputs("those characters became '?'\n", stderr);
  std::vector<std::uint8_t> bytes;
  if (WriteTemplateInfo(entries, &bytes) != TemplateInfoWriteStatus::kOk) {
    std::fprintf(stderr, "%s: a field is longer than 128 bytes\n", list_path.c_str());
    return kExitInstallationError;
  }
  if (!WriteHostFile(out_path, std::string(bytes.begin(), bytes.end()), &error)) {
    std::fprintf(stderr, "cannot write %s: %s\n", out_path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  return kExitOk;
}

int Dump(const std::string& path) {
  std::string bytes, error;
  if (!ReadHostFile(path, &bytes, &error)) {
    std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  CDynamicArray<TemplateEntry> entries;
  const bool accepted = ReadTemplateInfo(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size(), &entries);
  for (std::int32_t i = 1; i <= entries.GetSize(); ++i) {
    const TemplateEntry& entry = entries.ElementAt(i);
    std::printf("%s\t%s\t%s\n", TerminalSafe(Utf8FromAnsi(entry.keyword_file_name)).c_str(),
                TerminalSafe(Utf8FromAnsi(entry.name_tag)).c_str(),
                TerminalSafe(Utf8FromAnsi(entry.advice_name)).c_str());
  }
  if (!accepted) {
    std::fprintf(stderr,
                 "%s is not a valid template information file (size not a multiple of 384, "
                 "wrong header signature or trailer code); the analyzer would not accept it\n",
                 path.c_str());
    return kExitInstallationError;
  }
  return kExitOk;
}

}  // namespace

int RunInfofile(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParsedArguments::Parse(args, {{"--help", "--strict"}, {}}, &error);
  if (parsed && parsed->Has("--help")) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  const std::vector<std::string> none;
  const std::vector<std::string>& words = parsed ? parsed->positional() : none;
  const bool strict = parsed && parsed->Has("--strict");
  if (words.size() == 3 && words[0] == "build") return Build(words[1], words[2], strict);
  if (words.size() == 2 && words[0] == "dump" && !strict) return Dump(words[1]);
  if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
  std::fputs(kUsage, stderr);
  return kExitUsage;
}
