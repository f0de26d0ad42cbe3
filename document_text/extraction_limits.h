// The bounds every reader of an outside document keeps. A document past one
// is an input error (or, where a part can be read, a warning), never more
// memory or time.
#pragma once

#include <cstddef>

// The bytes a document may have before it is read at all.
constexpr std::size_t kMaxDocumentBytes = 256u << 20;
// The UTF-8 text extracted from one document; the rest is left out.
constexpr std::size_t kMaxExtractedTextBytes = 32u << 20;
// An HTML page (libxml2 builds a tree of it, about ten times its size; the
// other XML formats are read as streams).
constexpr std::size_t kMaxHtmlBytes = 32u << 20;
// Elements nested in XML and HTML.
constexpr int kMaxXmlDepth = 256;
// Entries of a ZIP archive, the bytes one entry expands to, and the bytes
// all the entries read from one archive expand to.
constexpr long long kMaxArchiveEntries = 10000;
constexpr std::size_t kMaxArchiveEntryBytes = 64u << 20;
constexpr std::size_t kMaxArchiveReadBytes = 128u << 20;
// Pages of a PDF that are read; later ones are left out.
constexpr int kMaxPdfPages = 5000;
