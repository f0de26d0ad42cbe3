/*
 * Connects command-line options and files to the document text extraction. The options fill a
 * DocumentTextOptions during parsing, which the readers then use. Failures in reading or
 * extraction come back as false with a message in *error.
 */
#include "tools/vorlex_tmpl/batch/document_input.h"

#include <filesystem>
#include <system_error>

#include "document_text/extraction_limits.h"
#include "platform/codepage/codepage.h"
#include "tools/vorlex_tmpl/data/host_file.h"

void AddDocumentOptions(CLI::App* command, DocumentTextOptions* options) {
  command
      ->add_option_function<std::string>(
          "--format-in",
          [options](const std::string& name) {
            // Runs during parsing and writes through the captured pointer, so `options` must live
            // until parsing is done. An unknown name ends parsing with an error that lists the
            // valid ones.
            options->format = DocumentFormatFromName(name);
            if (!options->format) {
              throw CLI::ValidationError("--format-in", "needs one of " + DocumentFormatNames() +
                                                            ", not \"" + name + "\"");
            }
          },
          "read every file as this format (default: found from its content)")
      ->type_name("FORMAT");
  command
      ->add_option("--encoding", options->encoding,
                   "the encoding of text, HTML and PO files (an iconv name; default: detected)")
      ->type_name("NAME");
}

std::string DocumentOptionsHelp() {
  return "\nThe format of each file (" + DocumentFormatNames() +
         ") is found from its\ncontent; --format-in NAME reads every file as NAME.\n"
         "Text is UTF-8, UTF-16 or a single-byte encoding, detected; --encoding NAME\n"
         "(an iconv name such as windows-1251) names it.\n";
}

bool ReadDocumentFile(const std::string& path, std::string* bytes, std::string* error) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // Checked before reading, so an oversized file is not loaded; one of exactly the limit passes.
  // If the size cannot be found, ReadHostFile goes ahead and reports any failure itself.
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
  // Drops the UTF-8 copy once converted; the other fields of *document stay for the caller.
  document->text.clear();
  return true;
}
