// The one place where learning reads a document: a regular file of at most
// kMaxDocumentBytes (document_text/extraction_limits.h), its text extracted
// by document_text in the format and encoding found (plain text, HTML,
// XLIFF, PO, DOCX, ODT, PDF) as UTF-8. A file no reader takes is not text.
#pragma once

#include <string>

enum class DocumentReadStatus { kText, kUnreadable, kNotText };

DocumentReadStatus ReadDocumentText(const std::string& path, std::string* utf8_text,
                                    std::string* why);
