// vorlex-tmpl compile: keyword source text into a compiled keyword file.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document_text/text_encoding.h"
#include "engine/compiled_keyword_file.h"
#include "engine/keyword_set.h"
#include "platform/codepage/codepage.h"
#include "tools/vorlex_tmpl/cli/command_line.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/data/host_file.h"

namespace {

constexpr char kUsage[] =
    "usage: vorlex-tmpl compile [--utf8] [--dir DIRID] SOURCE OUTPUT.bdb\n"
    "  Compiles the keyword source file SOURCE (one keyword or phrase a line, with an\n"
    "  optional |group number) into the compiled keyword file OUTPUT, exactly as the\n"
    "  engine compiles a source it loads: normalised for the direction DIRID (default 1,\n"
    "  must be greater than 0), then compiled. SOURCE is in the ANSI code page, or in\n"
    "  UTF-8 with --utf8 (a leading byte order mark is skipped; characters the code page\n"
    "  cannot hold become '?'); without --utf8 a source whose bytes are UTF-8 or UTF-16\n"
    "  is converted too, and a note says so. When the source does not compile completely, OUTPUT\n"
    "  holds what compiled before the failing group, as the engine would, and a warning\n"
    "  says so.\n";

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// The source in the ANSI code page, from UTF-8; warns when characters
// became '?'.
std::string AnsiSource(const std::string& source_path, const std::string& utf8) {
  std::string ansi = AnsiFromUtf8(utf8);
  if (Utf8FromAnsi(ansi) != utf8) {
    std::fprintf(stderr,
                 "warning: %s holds characters that code page %u cannot hold; they became "
                 "'?'\n",
                 source_path.c_str(), GetACP());
  }
  return ansi;
}

// Whether bytes taken as the ANSI code page are in truth UTF-8 with more
// than ASCII, or UTF-16: then *utf8 holds them converted and *encoding names
// what they are.
bool IsUnicodeSource(const std::string& source, std::string* utf8, std::string* encoding) {
  std::string error;
  if (!DecodeText(source, "", utf8, encoding, &error)) return false;
  if (encoding->rfind("UTF-16", 0) == 0) return true;
  return *encoding == "UTF-8" &&
         std::any_of(utf8->begin(), utf8->end(), [](char c) { return (c & 0x80) != 0; });
}

// A direction identifier: a decimal number from 1 to 2147483647.
bool ParseDirId(const std::string& text, std::int32_t* dir_id) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value <= 0 || value > INT32_MAX) return false;
  *dir_id = static_cast<std::int32_t>(value);
  return true;
}

}  // namespace

int RunCompile(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParsedArguments::Parse(args, {{"--utf8", "--help"}, {"--dir"}}, &error);
  if (parsed && parsed->Has("--help")) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  std::int32_t dir_id = 1;
  if (parsed && parsed->Value("--dir") && !ParseDirId(*parsed->Value("--dir"), &dir_id)) {
    error = "--dir needs a direction identifier greater than 0, not \"" +
            *parsed->Value("--dir") + "\"";
    parsed.reset();
  }
  if (!parsed || parsed->positional().size() != 2) {
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  const std::string& source_path = parsed->positional()[0];
  const std::string& output_path = parsed->positional()[1];

  std::string source;
  if (!ReadHostFile(source_path, &source, &error)) {
    std::fprintf(stderr, "cannot read the keyword source %s: %s\n", source_path.c_str(),
                 error.c_str());
    return kExitInstallationError;
  }
  std::string utf8, encoding;
  if (parsed->Has("--utf8")) {
    if (source.rfind(kUtf8ByteOrderMark, 0) == 0) source.erase(0, 3);
    source = AnsiSource(source_path, source);
  } else if (IsUnicodeSource(source, &utf8, &encoding)) {
    std::fprintf(stderr, "note: %s is %s, not code page %u; it is converted (--utf8 says so)\n",
                 source_path.c_str(), encoding.c_str(), GetACP());
    source = AnsiSource(source_path, utf8);
  }

  KeywordSet set(dir_id, /*set_index=*/0, /*name_tag=*/"");
  const bool complete = set.LoadFromText(source);
  const KeywordDictionary& dictionary = set.dictionary();
  const ByteBuffer file = EncodeCompiledKeywordFile(dictionary);
  if (!WriteHostFile(output_path, std::string(file.begin(), file.end()), &error)) {
    std::fprintf(stderr, "cannot write %s: %s\n", output_path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  if (!complete) {
    std::fprintf(stderr,
                 "warning: %s did not compile completely: a group failed (too many lines or "
                 "forms, an empty variant list, a word or tail longer than 255 bytes, or a "
                 "record too large); it and every later line are left out\n",
                 source_path.c_str());
  }
  if (!IsCompiledKeywordPath(output_path)) {
    std::fprintf(stderr,
                 "warning: the engine reads %s as keyword source text, because its name does "
                 "not end in \"bdb\"\n",
                 output_path.c_str());
  }
  std::printf("%s: %d entries, %u ending blocks, max ending length %d -> %s (%zu bytes)\n",
              source_path.c_str(), dictionary.entry_count(), dictionary.block_count(),
              dictionary.max_ending_length(), output_path.c_str(), file.size());
  return kExitOk;
}
