/*
 * Turns a path into UTF-8 text in two steps, a size-limited read and an extraction, and tells
 * which one failed.
 */
#include "keyword_learning/document_reader.h"

#include <utility>

#include "document_text/document_text.h"
#include "document_text/extraction_limits.h"
#include "platform/fs/regular_file.h"

// On failure *utf8_text keeps its old content, so check the status first.
DocumentReadStatus ReadDocumentText(const std::string& path, std::string* utf8_text,
                                    std::string* why) {
  std::string bytes;
  if (!ReadRegularFile(path, kMaxDocumentBytes, &bytes, why)) {
    return DocumentReadStatus::kUnreadable;
  }
  DocumentText document;
  if (!ExtractDocumentText(bytes, {}, &document, why)) return DocumentReadStatus::kNotText;
  *utf8_text = std::move(document.text);
  return DocumentReadStatus::kText;
}
