#include "tools/vorlex_tmpl/batch/document_input.h"

#include <filesystem>
#include <system_error>

#include "document_text/extraction_limits.h"
#include "platform/codepage/codepage.h"
#include "tools/vorlex_tmpl/data/host_file.h"

bool ParseDocumentOptions(const ParsedArguments& parsed, DocumentTextOptions* options,
                          std::string* error) {
  if (auto name = parsed.Value("--format-in")) {
    options->format = DocumentFormatFromName(*name);
    if (!options->format) {
      *error = "--format-in needs one of " + DocumentFormatNames() + ", not \"" + *name + "\"";
      return false;
    }
  }
  options->encoding = parsed.Value("--encoding").value_or("");
  return true;
}

std::string DocumentOptionsUsage() {
  return "  The format of each file (" + DocumentFormatNames() +
         ") is found from its content; --format-in NAME reads every file as NAME.\n"
         "  Text is UTF-8, UTF-16 or a single-byte encoding, detected; --encoding NAME\n"
         "  (an iconv name such as windows-1251) names it.\n";
}

bool ReadDocumentFile(const std::string& path, std::string* bytes, std::string* error) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > kMaxDocumentBytes) {
    *error = "the file has more than " + std::to_string(kMaxDocumentBytes >> 20) +
             " MiB, more than a document is read";
    return false;
  }
  return ReadHostFile(path, bytes, error);
}

bool ReadAnsiDocumentText(std::string_view bytes, const DocumentTextOptions& options,
                          DocumentText* document, std::string* ansi, std::string* error) {
  if (!ExtractDocumentText(bytes, options, document, error)) return false;
  *ansi = AnsiFromUtf8(document->text);
  document->text.clear();
  return true;
}
