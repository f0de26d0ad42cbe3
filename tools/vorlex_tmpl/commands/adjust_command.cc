// vorlex-tmpl adjust: has an analyzer adapt a translation document (a JSON
// file, template_store/translation_document_json.h) to a text.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/com_ptr.h"
#include "platform/fs/host_path.h"
#include "template_store/translation_document.h"
#include "template_store/translation_document_json.h"
#include "tools/vorlex_tmpl/batch/analyzer_options.h"
#include "tools/vorlex_tmpl/batch/direction_choice.h"
#include "tools/vorlex_tmpl/batch/direction_detection.h"
#include "tools/vorlex_tmpl/batch/document_input.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/data/host_file.h"
#include "tools/vorlex_tmpl/report/document_changes.h"

namespace {

constexpr char kDetails[] =
    "Reads the translation document FILE.json ({\"template\":\"...\",\"dictionaries\":\n"
    "[{\"name\":\"...\",\"enabled\":true}, ...]}), has the analyzer adapt it to the text\n"
    "of the file TEXT (- for standard input) with AdjustDocument, writes the\n"
    "document back to FILE.json when it changed and prints what changed, one line\n"
    "each: \"template: OLD -> NEW\", \"moved NAME: FROM -> TO\", \"switched on NAME\"\n"
    "(--json prints the document instead). The automatic analyzer moves the\n"
    "dictionaries the text calls for to the front and switches them on. Without --dir\n"
    "the direction is the one whose source language the text is written in.\n"
    "Exit: 0 adjusted, 1 nothing changed (or no direction fits the text), 3 the\n"
    "document, the text or the installation could not be used.\n";

// The parser fills these members through the bindings made in AddAdjustCommand; RunAdjust reads
// them only after parsing.
struct AdjustOptions {
  AnalyzerChoice choice;
  std::string document_path;
  std::string text_path;
  bool json = false;
  DocumentTextOptions document;
};

// A document is small (names and switches); anything much larger is not one.
constexpr std::size_t kMaxTranslationDocumentBytes = std::size_t{16} << 20;

// Reads the document file: a regular file of at most kMaxTranslationDocumentBytes
// (never a FIFO, a device or a folder), parsed whole.
bool LoadDocument(const std::string& path, TranslationDocumentContent* content,
                  std::string* error) {
  // Parsing starts only after the size limit has been applied by the read. A parse error gets the
  // path put before it, while a read error is passed on as ReadHostFile words it.
  std::string json;
  if (!ReadHostFile(HostPath(path), &json, error, kMaxTranslationDocumentBytes)) return false;
  std::string parse_error;
  if (!ParseTranslationDocumentJson(json, content, &parse_error)) {
    *error = path + ": " + parse_error;
    return false;
  }
  return true;
}

// Goes from the inputs to the store, the direction, the analyzer session and last the file. The
// document file is written in one place near the end, so each earlier return leaves it as it was.
// Problems with an input or the installation end with 3, a text without a fitting direction or an
// unchanged document with 1.
int RunAdjust(const AdjustOptions& options) {
  std::string error;
  const std::string& document_path = options.document_path;
  const std::string& text_path = options.text_path;
  TranslationDocumentContent content;
  if (!LoadDocument(document_path, &content, &error)) {
    PrintErrorf("cannot use the document %s: %s", document_path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  std::string bytes;
  DocumentText text;
  if (text_path == "-") {
    // Standard input is read to its end as raw bytes; what format they are in is settled by the
    // extraction below, as for a named file.
    bytes.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else if (!ReadDocumentFile(text_path, &bytes, &error)) {
    PrintErrorf("cannot read %s: %s", text_path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  if (!ExtractDocumentText(bytes, options.document, &text, &error)) {
    PrintErrorf("cannot read %s: %s", text_path.c_str(), error.c_str());
    return kExitInstallationError;
  }

  StoreContent store;
  // The direction is a pointer obtained from the store, so the store has to live as long as the
  // direction is used, down to the note at the end.
  const StoreDirection* direction = nullptr;
  if (!ReadInstalledStore(&store, &error)) {
    PrintError(error);
    return kExitInstallationError;
  }
  // An explicit --dir wins and skips detection. Otherwise the text decides, provided the store has
  // directions at all; with an empty store ChooseDirection is asked without a choice, and a null
  // answer is reported below with its error.
  if (options.choice.dir) {
    direction = ChooseDirection(store, options.choice.dir, &error);
  } else if (!store.directions.empty()) {
    DirectionDetection detection = DetectDirection(store, text.text);
    if (detection.direction == nullptr) {
      PrintError(text_path + ": " + detection.why_none + "; " + document_path + " is unchanged");
      // The installation works and the text was readable, so this counts as no result (1) and not
      // as an installation error (3).
      return kExitNoResult;
    }
    direction = detection.direction;
  } else {
    direction = ChooseDirection(store, std::nullopt, &error);
  }
  AnalyzerSession session;
  // The order matters: the null test guards the dereferences after it, and the first step that
  // fails stops the rest, so the error printed is that step's own.
  if (direction == nullptr || !DirectionHasTemplates(*direction, &error) ||
      !session.Open(options.choice.Kind(), options.choice.client, direction->dir_id, "", &error)) {
    PrintError(error);
    return kExitInstallationError;
  }
  ComPtr<ITranslationDocument> document;
  HRESULT hr = CreateTranslationDocument(content, document.put());
  if (FAILED(hr)) {
    PrintErrorf("cannot make the document: %s", HresultText(hr).c_str());
    return kExitInstallationError;
  }
  // The UTF-8 text goes through the ANSI code page before it becomes a BSTR, so the analyzer gets
  // the text as that code page can express it.
  ScopedBstr source(BstrFromAnsi(AnsiFromUtf8(text.text)));
  const HRESULT adjusted = session.analyzer()->AdjustDocument(source.get(), document.get());
  if (FAILED(adjusted)) {
    PrintErrorf("AdjustDocument failed: %s; %s is unchanged", HresultText(adjusted).c_str(),
                document_path.c_str());
    return kExitInstallationError;
  }
  // The analyzer worked on the COM document, not on this structure. The copy keeps the state from
  // the file, because the next call overwrites content with the adjusted state and the two are
  // then compared.
  const TranslationDocumentContent before = content;
  hr = ReadTranslationDocument(document.get(), &content);
  if (FAILED(hr)) {
    PrintErrorf("cannot read the adjusted document: %s; %s is unchanged", HresultText(hr).c_str(),
                document_path.c_str());
    return kExitInstallationError;
  }
  // This list decides three things: whether the file is written, what is printed without --json,
  // and whether the command ends with 0 or 1.
  const std::vector<std::string> changes = DocumentChanges(before, content);
  // Written through a synced temporary file: a full disk or a kill leaves
  // the original document whole.
  if (!changes.empty() &&
      !WriteHostFile(HostPath(document_path), TranslationDocumentJson(content), &error)) {
    PrintErrorf("cannot write the document %s: %s; it is as it was", document_path.c_str(),
                error.c_str());
    return kExitInstallationError;
  }
  // Printing comes after the write has succeeded, so no change is reported that did not reach the
  // file. With --json the document is printed even when nothing changed.
  if (options.json) {
    std::fputs(TranslationDocumentJson(content).c_str(), stdout);
  } else {
    for (const std::string& change : changes) std::printf("%s\n", change.c_str());
  }
  if (changes.empty()) {
    PrintNote(document_path + " is unchanged: the analyzer found nothing to change for direction " +
              direction->folder);
    return kExitNoResult;
  }
  return kExitOk;
}

}  // namespace

void AddAdjustCommand(CommandSet& commands) {
  // CLI11 writes to the bound members during parsing, after this function has returned. The
  // action's copy of the shared pointer keeps the options alive until then and for the run itself.
  auto options = std::make_shared<AdjustOptions>();
  CLI::App* command = commands.Add("adjust", "adapt a translation document (JSON) to a text",
                                   kDetails + DocumentOptionsHelp(),
                                   [options] { return RunAdjust(*options); });
  command->add_option("--document", options->document_path, "the translation document")
      ->type_name("FILE.json")
      ->required();
  AddAnalyzerChoiceOptions(command, &options->choice,
                           "the direction (default: found from the text)");
  command->add_flag("--json", options->json, "print the adjusted document");
  AddDocumentOptions(command, &options->document);
  command->add_option("TEXT", options->text_path, "the text, - for standard input")
      ->type_name("TEXT|-")
      ->required();
}
