// vorlex-tmpl compile: keyword source text into a compiled keyword file.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "document_text/text_encoding.h"
#include "engine/compiled_keyword_file.h"
#include "engine/keyword_set.h"
#include "platform/codepage/codepage.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/batch/direction_choice.h"
#include "tools/vorlex_tmpl/data/host_file.h"

namespace {

// Help text that AddCompileCommand registers. It promises behaviour set by the code below, such as
// the default direction 1 and the exit codes, so a change there has to be made here too.
constexpr char kDetails[] =
    "Compiles the keyword source file SOURCE (one keyword or phrase a line, with an\n"
    "optional |group number) into the compiled keyword file OUTPUT, exactly as the\n"
    "engine compiles a source it loads: normalised for the direction (--dir: a DirID\n"
    "greater than 0, or a direction's name or folder as `vorlex-tmpl directions` lists\n"
    "them; default 1), then compiled. SOURCE is in the ANSI code page, or in UTF-8 with\n"
    "--utf8 (a leading byte order mark is skipped; characters the code page cannot hold\n"
    "become '?'); without --utf8 a source whose bytes are UTF-8 or UTF-16 is converted\n"
    "too, and a note says so. When the source does not compile completely, OUTPUT holds\n"
    "what compiled before the failing group, as the engine would, and a warning says so.\n"
    "Exit: 0 compiled, 3 SOURCE, OUTPUT or the direction's name could not be used.";

// The parser fills these fields and RunCompile reads them afterwards; `dir` stays empty when --dir
// is absent.
struct CompileOptions {
  bool utf8 = false;
  std::optional<std::string> dir;
  std::string source_path, output_path;
};

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// The source in the ANSI code page, from UTF-8; warns when characters
// became '?'.
std::string AnsiSource(const std::string& source_path, const std::string& utf8) {
  std::string ansi = AnsiFromUtf8(utf8);
  // Converting back and comparing shows a loss: a replaced character returns as '?' and differs,
  // while a '?' that was already in the source survives the round trip and raises no warning. The
  // lossy text is still compiled.
  if (Utf8FromAnsi(ansi) != utf8) {
    PrintErrorf("warning: %s holds characters that code page %u cannot hold; they became '?'",
                source_path.c_str(), GetACP());
  }
  return ansi;
}

// Whether bytes taken as the ANSI code page are in truth UTF-8 with more
// than ASCII, or UTF-16: then *utf8 holds them converted and *encoding names
// what they are.
bool IsUnicodeSource(const std::string& source, std::string* utf8, std::string* encoding) {
  std::string error;
  // Text that does not decode counts as code page text, so the error is dropped and the caller
  // keeps the bytes as they are.
  if (!DecodeText(source, "", utf8, encoding, &error)) return false;
  if (encoding->rfind("UTF-16", 0) == 0) return true;
  // Pure ASCII needs no conversion, so at least one byte must have its high bit set.
  return *encoding == "UTF-8" &&
         std::any_of(utf8->begin(), utf8->end(), [](char c) { return (c & 0x80) != 0; });
}

// A direction identifier: a decimal number from 1 to 2147483647.
bool ParseDirId(const std::string& text, std::int32_t* dir_id) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // strtoll stops at the first character that is no digit, so "12a" leaves `end` on the "a" and is
  // refused; 2147483648 fits a long long but exceeds INT32_MAX. *dir_id is written only on
  // success.
  if (errno != 0 || *end != '\0' || value <= 0 || value > INT32_MAX) return false;
  *dir_id = static_cast<std::int32_t>(value);
  return true;
}

// The DirID that --dir names: a number, else a direction of the store; an
// exit code when it names none.
std::optional<int> ResolveDirId(const std::optional<std::string>& choice, std::int32_t* dir_id) {
  // An empty result means success. Without --dir, *dir_id keeps the caller's default.
  if (!choice || ParseDirId(*choice, dir_id)) return std::nullopt;
  // Text made only of signs and digits is treated as a failed number, so "0" and "-3" end here as
  // usage errors, while "12a" goes on to the store lookup.
  if (choice->find_first_not_of("+-0123456789") == std::string::npos) {
    PrintError("compile: --dir needs a direction identifier greater than 0, not \"" + *choice +
               "\"");
    return kExitUsage;
  }
  std::string error;
  StoreContent store;
  const StoreDirection* direction = nullptr;
  // The short circuit keeps ChooseDirection from a store that could not be read; `error` comes
  // from whichever step failed.
  if (!ReadInstalledStore(&store, &error) ||
      (direction = ChooseDirection(store, choice, &error)) == nullptr) {
    PrintError(error);
    return kExitInstallationError;
  }
  *dir_id = direction->dir_id;
  return std::nullopt;
}

int RunCompile(const CompileOptions& options) {
  std::string error;
  std::int32_t dir_id = 1;
  // The direction is settled first, so a bad --dir ends the command before SOURCE is read or
  // OUTPUT written.
  if (const auto refused = ResolveDirId(options.dir, &dir_id)) return *refused;
  const std::string& source_path = options.source_path;
  const std::string& output_path = options.output_path;

  std::string source;
  if (!ReadHostFile(source_path, &source, &error)) {
    PrintErrorf("cannot read the keyword source %s: %s", source_path.c_str(),
                error.c_str());
    return kExitInstallationError;
  }
  std::string utf8, encoding;
  if (options.utf8) {
    // Drops the three bytes of the mark, which would otherwise stay in front of the first keyword.
    if (source.rfind(kUtf8ByteOrderMark, 0) == 0) source.erase(0, 3);
    source = AnsiSource(source_path, source);
  } else if (IsUnicodeSource(source, &utf8, &encoding)) {
    PrintNote(source_path + " is " + encoding + ", not code page " +
              std::to_string(GetACP()) + "; it is converted (--utf8 says so)");
    source = AnsiSource(source_path, utf8);
  }

  KeywordSet set(dir_id, /*set_index=*/0, /*name_tag=*/"");
  // A false result still leaves the groups compiled before the failure in the dictionary, so the
  // file is written either way.
  const bool complete = set.LoadFromText(source);
  // Refers into `set`, which must live until the summary is printed.
  const KeywordDictionary& dictionary = set.dictionary();
  const ByteBuffer file = EncodeCompiledKeywordFile(dictionary);
  if (!WriteHostFile(output_path, std::string(file.begin(), file.end()), &error)) {
    PrintErrorf("cannot write %s: %s", output_path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  if (!complete) {
    PrintErrorf("warning: %s did not compile completely: a group failed (too many lines or "
                "forms, an empty variant list, a word or tail longer than 255 bytes, or a "
                "record too large); it and every later line are left out",
                source_path.c_str());
  }
  // The file is already written by now, so the exit code stays 0.
  if (!IsCompiledKeywordPath(output_path)) {
    PrintErrorf("warning: the engine reads %s as keyword source text, because its name does "
                "not end in \"bdb\"",
                output_path.c_str());
  }
  std::printf("%s: %d entries, %u ending blocks, max ending length %d -> %s (%zu bytes)\n",
              source_path.c_str(), dictionary.entry_count(), dictionary.block_count(),
              dictionary.max_ending_length(), output_path.c_str(), file.size());
  return kExitOk;
}

}  // namespace

void AddCompileCommand(CommandSet& commands) {
  // The callback holds a share of the options, so they outlive this function; the parser writes to
  // them through the references given below.
  auto options = std::make_shared<CompileOptions>();
  CLI::App* command =
      commands.Add("compile", "compile a keyword source into a compiled keyword file (.bdb)",
                   kDetails, [options] { return RunCompile(*options); });
  command->add_flag("--utf8", options->utf8, "SOURCE is UTF-8 (else the ANSI code page)");
  command->add_option("--dir", options->dir, "the direction the keywords are normalised for")
      ->type_name("DIRID|NAME");
  // Positionals are filled in the order they are added, so SOURCE has to come before OUTPUT.
  command->add_option("SOURCE", options->source_path, "the keyword source")->required();
  command->add_option("OUTPUT", options->output_path, "the compiled keyword file to write")
      ->type_name("OUTPUT.bdb")
      ->required();
}
