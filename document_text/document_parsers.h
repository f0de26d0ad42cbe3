// The readers of the formats that need libxml2, libzip or poppler (HTML,
// XLIFF, DOCX, ODT, PDF) live in a library of their own,
// libvxdocuments.so, which ExtractDocumentText opens from
// libvxplatform.so's folder (platform/ui/ui_library.h) the first time one of
// those formats is read. Finding the format, plain text and PO need none of
// those libraries, so a process that reads only them never maps the parsers
// and their dependencies (NSS, ICU, freetype, ...). Once opened, the library
// stays loaded for the life of the process.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "document_text/document_text.h"

// The library's one entry, by its C name. It takes the types of
// document_text.h, so the library and the program are built from one tree
// and installed together; the number in the name changes with its
// signature.
#define VORLEX_DOCUMENT_PARSERS_ENTRY "VxReadDocumentWithParsers1"
using DocumentParsersEntry = bool(DocumentFormat format, const char* bytes, std::size_t size,
                                  const DocumentTextOptions* options, DocumentText* document,
                                  std::string* error);
extern "C" DocumentParsersEntry VxReadDocumentWithParsers1;

// A reader for ExtractDocumentText's table: reads `bytes` as document->format
// with the parsers' library. False with *error when that format's reader
// refuses them, or when the library cannot be opened (the reason says which
// file and why).
bool ReadWithDocumentParsers(std::string_view bytes, const DocumentTextOptions& options,
                             DocumentText* document, std::string* error);

// For programs that link the readers themselves (the fuzz targets): every
// read goes to `entry`, and no library is opened. Call before the first
// extraction.
void UseLinkedDocumentParsers(DocumentParsersEntry* entry);
