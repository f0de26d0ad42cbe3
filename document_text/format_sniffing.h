// The format a document's content shows: "%PDF-" near the start; a ZIP
// archive's entries (word/document.xml for DOCX, the "mimetype" entry or
// content.xml for ODT); the root element of XML and HTML (<xliff>, <html>, a
// DOCTYPE html, or a known HTML element first); a PO file's first keyword
// after its comments; else plain text. Only the first bytes are looked at,
// except for ZIP archives, whose entry names may be anywhere.
#pragma once

#include <string>
#include <string_view>

#include "document_text/document_text.h"

struct SniffedFormat {
  DocumentFormat format = DocumentFormat::kText;
  // Set when the content is of a kind no reader takes (a ZIP archive that is
  // no DOCX or ODT, XML with an unknown root): why, with what to do.
  std::string refusal;
};

SniffedFormat SniffDocumentFormat(std::string_view bytes);
