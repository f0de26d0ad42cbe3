// One reader per document format, called by ExtractDocumentText once the
// format is known. Each fills document->text (UTF-8), ->encoding and
// ->warnings, or returns false with *error. Plain text and PO are read in
// the program; the others, which need libxml2, libzip or poppler, in the
// document parsers' library (document_parsers.h).
#pragma once

#include <string>
#include <string_view>

#include "document_text/document_text.h"

bool ReadPlainTextDocument(std::string_view bytes, const DocumentTextOptions& options,
                           DocumentText* document, std::string* error);
bool ReadHtmlDocument(std::string_view bytes, const DocumentTextOptions& options,
                      DocumentText* document, std::string* error);
bool ReadXliffDocument(std::string_view bytes, const DocumentTextOptions& options,
                       DocumentText* document, std::string* error);
bool ReadPoDocument(std::string_view bytes, const DocumentTextOptions& options,
                    DocumentText* document, std::string* error);
bool ReadDocxDocument(std::string_view bytes, const DocumentTextOptions& options,
                      DocumentText* document, std::string* error);
bool ReadOdtDocument(std::string_view bytes, const DocumentTextOptions& options,
                     DocumentText* document, std::string* error);
bool ReadPdfDocument(std::string_view bytes, const DocumentTextOptions& options,
                     DocumentText* document, std::string* error);
