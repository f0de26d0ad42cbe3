// vorlex-tmpl adjust: has an analyzer adapt a translation document (a JSON
// file, template_store/translation_document_json.h) to a text.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/com/bstr_convert.h"
#include "platform/com/com_ptr.h"
#include "platform/fs/host_path.h"
#include "template_store/translation_document.h"
#include "template_store/translation_document_json.h"
#include "tools/vorlex_tmpl/batch/analyzer_options.h"
#include "tools/vorlex_tmpl/batch/document_input.h"
#include "tools/vorlex_tmpl/cli/command_line.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/data/host_file.h"
#include "tools/vorlex_tmpl/batch/direction_choice.h"

namespace {

constexpr char kUsage[] =
    "usage: vorlex-tmpl adjust --document FILE.json [--kind auto|semi] [--dir DIRID|NAME]\n"
    "                          [--client NAME] [--json] [--format-in FORMAT]\n"
    "                          [--encoding NAME] [--root DIR] TEXT|-\n"
    "  Reads the translation document FILE.json ({\"template\":\"...\",\"dictionaries\":\n"
    "  [{\"name\":\"...\",\"enabled\":true}, ...]}), has the analyzer adapt it to the\n"
    "  text of the file TEXT (- for standard input) with AdjustDocument, and\n"
    "  writes the document back to FILE.json (--json also prints it). The automatic\n"
    "  analyzer moves the dictionaries the text calls for to the front and switches\n"
    "  them on. Exit: 0 adjusted, 1 the analyzer changed nothing (S_FALSE), 3 the\n"
    "  document, the text or the installation could not be used.\n";

// A document is small (names and switches); anything much larger is not one.
constexpr std::size_t kMaxDocumentBytes = std::size_t{16} << 20;

// Reads the document file: a regular file of at most kMaxDocumentBytes
// (never a FIFO, a device or a folder), parsed whole.
bool LoadDocument(const std::string& path, TranslationDocumentContent* content,
                  std::string* error) {
  std::string json;
  if (!ReadHostFile(HostPath(path), &json, error, kMaxDocumentBytes)) return false;
  std::string parse_error;
  if (!ParseTranslationDocumentJson(json, content, &parse_error)) {
    *error = path + ": " + parse_error;
    return false;
  }
  return true;
}

}  // namespace

int RunAdjust(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParsedArguments::Parse(
      args,
      {{"--help", "--json"},
       {"--document", "--kind", "--dir", "--client", "--root", "--format-in", "--encoding"}},
      &error);
  if (parsed && parsed->Has("--help")) {
    std::fputs((kUsage + DocumentOptionsUsage()).c_str(), stdout);
    return kExitOk;
  }
  DocumentTextOptions document_options;
  if (parsed && !ParseDocumentOptions(*parsed, &document_options, &error)) parsed.reset();
  AnalyzerKind kind = AnalyzerKind::kAuto;
  if (parsed && !ParseAnalyzerKind(parsed->Value("--kind"), &kind, &error)) parsed.reset();
  if (parsed && !parsed->Value("--document")) {
    error = "--document FILE.json is required";
    parsed.reset();
  }
  if (!parsed || parsed->positional().size() != 1) {
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  if (auto root = parsed->Value("--root")) UseInstallationRoot(*root);
  const std::string document_path = *parsed->Value("--document");
  const std::string& text_path = parsed->positional()[0];

  TranslationDocumentContent content;
  if (!LoadDocument(document_path, &content, &error)) {
    std::fprintf(stderr, "cannot use the document %s: %s\n", document_path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  std::string bytes, text;
  DocumentText read_as;
  if (text_path == "-") {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else if (!ReadDocumentFile(text_path, &bytes, &error)) {
    std::fprintf(stderr, "cannot read %s: %s\n", text_path.c_str(), error.c_str());
    return kExitInstallationError;
  }
  if (!ReadAnsiDocumentText(bytes, document_options, &read_as, &text, &error)) {
    std::fprintf(stderr, "cannot read %s: %s\n", text_path.c_str(), error.c_str());
    return kExitInstallationError;
  }

  StoreContent store;
  const StoreDirection* direction = nullptr;
  AnalyzerSession session;
  if (!ReadInstalledStore(&store, &error) ||
      (direction = ChooseDirection(store, parsed->Value("--dir"), &error)) == nullptr ||
      !DirectionHasTemplates(*direction, &error) ||
      !session.Open(kind, parsed->Value("--client").value_or("vorlex-tmpl"), direction->dir_id, "",
                    &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kExitInstallationError;
  }
  ComPtr<ITranslationDocument> document;
  HRESULT hr = CreateTranslationDocument(content, document.put());
  if (FAILED(hr)) {
    std::fprintf(stderr, "cannot make the document: %s\n", HresultText(hr).c_str());
    return kExitInstallationError;
  }
  ScopedBstr source(BstrFromAnsi(text));
  const HRESULT adjusted = session.analyzer()->AdjustDocument(source.get(), document.get());
  if (FAILED(adjusted)) {
    std::fprintf(stderr, "AdjustDocument failed: %s; %s is unchanged\n",
                 HresultText(adjusted).c_str(), document_path.c_str());
    return kExitInstallationError;
  }
  hr = ReadTranslationDocument(document.get(), &content);
  // Written through a synced temporary file: a full disk or a kill leaves
  // the original document whole.
  if (FAILED(hr) ||
      !WriteHostFile(HostPath(document_path), TranslationDocumentJson(content), &error)) {
    std::fprintf(stderr, "cannot write the document %s: %s; it is as it was\n",
                 document_path.c_str(),
                 FAILED(hr) ? HresultText(hr).c_str() : error.c_str());
    return kExitInstallationError;
  }
  if (parsed->Has("--json")) {
    std::fputs(TranslationDocumentJson(content).c_str(), stdout);
  } else {
    std::printf("%s %s\n", document_path.c_str(),
                adjusted == S_OK ? "adjusted" : "left as it was (the analyzer changed nothing)");
  }
  return adjusted == S_OK ? kExitOk : kExitNoResult;
}
