// Text extraction from the documents translators hold: plain text in any of
// the common encodings, HTML and XHTML, XLIFF 1.2 and 2.0, gettext PO/POT,
// DOCX, ODT and PDF. Bytes in; UTF-8 text, the format found, the encoding
// assumed and any warnings out, or a reason why the bytes are no usable
// document. Every format is read by a packaged parser (libxml2, libzip,
// poppler, uchardet, iconv) within the bounds of extraction_limits.h, so
// outside files cannot make it read the network, expand without bound or
// recurse without end. The readers over libxml2, libzip and poppler are in
// libvxdocuments.so, opened only when a format needs them
// (document_parsers.h); without it those formats are refused with a reason.
//
//   DocumentText document;
//   std::string error;
//   if (!ExtractDocumentText(bytes, {}, &document, &error)) ...  // input error
//   use(document.text);  // UTF-8
//
// Safe to call from many threads at once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class DocumentFormat { kText, kHtml, kXliff, kPo, kDocx, kOdt, kPdf };

// "text", "html", "xliff", "po", "docx", "odt", "pdf".
const char* DocumentFormatName(DocumentFormat format);
// The format of a name as DocumentFormatName spells it (case-insensitive;
// "xhtml" and "pot" are accepted too); nullopt for any other.
std::optional<DocumentFormat> DocumentFormatFromName(std::string_view name);
// The names, for usage texts: "text, html, xliff, po, docx, odt, pdf".
std::string DocumentFormatNames();

struct DocumentTextOptions {
  std::optional<DocumentFormat> format;  // read as this format instead of the one found
  std::string encoding;  // iconv name of the bytes' encoding for text, HTML and PO; "" detects
};

struct DocumentText {
  std::string text;  // UTF-8; paragraphs end in '\n'
  DocumentFormat format = DocumentFormat::kText;
  std::string encoding;  // the encoding the text was read in ("UTF-8", "WINDOWS-1251", ...)
  std::size_t characters = 0;  // Unicode characters in `text`
  std::vector<std::string> warnings;  // what was left out or assumed
};

// Reads `bytes` as the format options.format names, or the one their content
// shows (magic bytes, root element). False with *error (a reason that needs
// no file name before it, e.g. "damaged ZIP archive: ...") when they are no
// document of that format or break a limit.
bool ExtractDocumentText(std::string_view bytes, const DocumentTextOptions& options,
                         DocumentText* document, std::string* error);

// The format the content of `bytes` shows.
DocumentFormat DetectDocumentFormat(std::string_view bytes);
