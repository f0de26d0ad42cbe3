// The entry of libvxdocuments.so (document_parsers.h): the readers that
// need libxml2, libzip or poppler, by format.
#include "document_text/document_parsers.h"
#include "document_text/format_readers.h"

// Hands the bytes to the reader of the requested format and returns that reader's result and error
// text unchanged. The program finds this function with dlsym, so it needs the unmangled C name and
// default visibility. options is dereferenced and must not be null.
extern "C" __attribute__((visibility("default"))) bool VxReadDocumentWithParsers1(
    DocumentFormat format, const char* bytes, std::size_t size, const DocumentTextOptions* options,
    DocumentText* document, std::string* error) {
  const std::string_view content(bytes, size);
  switch (format) {
    case DocumentFormat::kHtml: return ReadHtmlDocument(content, *options, document, error);
    case DocumentFormat::kXliff: return ReadXliffDocument(content, *options, document, error);
    case DocumentFormat::kDocx: return ReadDocxDocument(content, *options, document, error);
    case DocumentFormat::kOdt: return ReadOdtDocument(content, *options, document, error);
    case DocumentFormat::kPdf: return ReadPdfDocument(content, *options, document, error);
    // These formats are named one by one, without a default, so that compiler warnings can point
    // out a newly added format.
    case DocumentFormat::kText:
    case DocumentFormat::kPo: break;
  }
  *error = "the document parsers' library has no reader of this format";
  return false;
}
