// Plain text: converted to UTF-8 from the encoding named or detected, as it
// stands (no white space is folded).

#include "document_text/extraction_limits.h"
#include "document_text/format_readers.h"
#include "document_text/text_encoding.h"

bool ReadPlainTextDocument(std::string_view bytes, const DocumentTextOptions& options,
                           DocumentText* document, std::string* error) {
  if (!DecodeText(bytes, options.encoding, &document->text, &document->encoding, error))
    return false;
  // Searched after the conversion: UTF-16 input is full of zero bytes that are halves of
  // characters and are gone from the UTF-8.
  const std::size_t zero = document->text.find('\0');
  if (zero != std::string::npos) {
    *error = "binary data (a zero byte at character " + std::to_string(zero) +
             "), not text in any format this program reads";
    return false;
  }
  if (document->text.size() > kMaxExtractedTextBytes) {
    // text[end] is the first byte to be cut off. While it is a continuation byte (10xxxxxx) the
    // cut would split a character, so end moves back to that character's lead byte, which is cut
    // as well.
    std::size_t end = kMaxExtractedTextBytes;
    while (end > 0 && (static_cast<unsigned char>(document->text[end]) & 0xC0) == 0x80) --end;
    document->text.resize(end);
    document->warnings.push_back("only the first " + std::to_string(kMaxExtractedTextBytes >> 20) +
                                 " MiB of text are read");
  }
  return true;
}
