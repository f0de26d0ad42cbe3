// Document text extraction on any bytes. The first byte picks the reader:
// 0-6 name a format (as --format-in does, in DocumentFormat's order), any
// other lets the content choose. Every call gives text or a reason, never
// both; the text is well-formed UTF-8 within the extraction bound. The
// parsers are linked in, so every reader is instrumented.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "document_text/document_parsers.h"
#include "document_text/document_text.h"
#include "document_text/extraction_limits.h"
#include "document_text/text_encoding.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseLinkedDocumentParsers(&VxReadDocumentWithParsers1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  DocumentTextOptions options;
  if (data[0] <= static_cast<std::uint8_t>(DocumentFormat::kPdf))
    options.format = static_cast<DocumentFormat>(data[0]);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  DocumentText document;
  std::string error;
  if (!ExtractDocumentText(bytes, options, &document, &error)) {
    if (error.empty() || !document.text.empty()) std::abort();
    return 0;
  }
  // Plain text keeps its zero-free bytes as they are; the other readers fold
  // white space, so four collectors of an ODT are the most text there is.
  if (!IsValidUtf8(document.text) || document.text.size() > 4 * kMaxExtractedTextBytes + 4 ||
      document.characters > document.text.size())
    std::abort();
  if (options.format && document.format != *options.format) std::abort();
  return 0;
}
