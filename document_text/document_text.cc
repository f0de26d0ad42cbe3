/*
 * Picks the reader for a document's bytes and runs it. One table ties each format to its name and
 * reader, and the name functions and extraction share it. Extraction checks the size, settles the
 * format from the options or by sniffing, calls the reader and counts the characters of its text.
 */
#include "document_text/document_text.h"

#include <strings.h>

#include <array>

#include "document_text/document_parsers.h"
#include "document_text/extraction_limits.h"
#include "document_text/format_readers.h"
#include "document_text/format_sniffing.h"
#include "document_text/text_collector.h"

namespace {

using Reader = bool (*)(std::string_view, const DocumentTextOptions&, DocumentText*, std::string*);

struct FormatEntry {
  DocumentFormat format;
  const char* name;
  Reader read;
};

// In the order of DocumentFormat. The formats that need libxml2, libzip or
// poppler are read by the parsers' library, opened when first needed.
constexpr std::array<FormatEntry, 7> kFormats = {{
    {DocumentFormat::kText, "text", ReadPlainTextDocument},
    {DocumentFormat::kHtml, "html", ReadWithDocumentParsers},
    {DocumentFormat::kXliff, "xliff", ReadWithDocumentParsers},
    {DocumentFormat::kPo, "po", ReadPoDocument},
    {DocumentFormat::kDocx, "docx", ReadWithDocumentParsers},
    {DocumentFormat::kOdt, "odt", ReadWithDocumentParsers},
    {DocumentFormat::kPdf, "pdf", ReadWithDocumentParsers},
}};

// The enum value is the row index, unchecked: kPo is 3 and takes the fourth row. A new format
// needs its row at the same position.
const FormatEntry& Entry(DocumentFormat format) { return kFormats[static_cast<std::size_t>(format)]; }

}  // namespace

const char* DocumentFormatName(DocumentFormat format) { return Entry(format).name; }

std::optional<DocumentFormat> DocumentFormatFromName(std::string_view name) {
  // strcasecmp needs a terminating NUL, which a string_view does not promise, hence the copy.
  const std::string text(name);
  if (strcasecmp(text.c_str(), "xhtml") == 0 || strcasecmp(text.c_str(), "htm") == 0)
    return DocumentFormat::kHtml;
  if (strcasecmp(text.c_str(), "pot") == 0) return DocumentFormat::kPo;
  if (strcasecmp(text.c_str(), "xlf") == 0) return DocumentFormat::kXliff;
  for (const FormatEntry& entry : kFormats)
    if (strcasecmp(text.c_str(), entry.name) == 0) return entry.format;
  return std::nullopt;
}

std::string DocumentFormatNames() {
  std::string names;
  for (const FormatEntry& entry : kFormats) names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

// Drops the refusal, so a ZIP archive no reader takes shows here as kText.
DocumentFormat DetectDocumentFormat(std::string_view bytes) { return SniffDocumentFormat(bytes).format; }

bool ExtractDocumentText(std::string_view bytes, const DocumentTextOptions& options,
                         DocumentText* document, std::string* error) {
  *document = DocumentText();
  if (bytes.size() > kMaxDocumentBytes) {
    *error = "the file has more than " + std::to_string(kMaxDocumentBytes >> 20) +
             " MiB, more than a document is read";
    return false;
  }
  // A named format skips sniffing and its refusals, so XML with an unknown root can still be read
  // as text.
  if (options.format) {
    document->format = *options.format;
  } else {
    const SniffedFormat sniffed = SniffDocumentFormat(bytes);
    if (!sniffed.refusal.empty()) {
      *error = sniffed.refusal;
      return false;
    }
    document->format = sniffed.format;
  }
  // A reader may fail after filling part of the document; the reset keeps partial text from the
  // caller.
  if (!Entry(document->format).read(bytes, options, document, error)) {
    *document = DocumentText();
    return false;
  }
  document->characters = CountUtf8Characters(document->text);
  return true;
}
