#include <dlfcn.h>

#include <atomic>

#include "document_text/document_parsers.h"
#include "platform/ui/ui_library.h"

namespace {

std::atomic<DocumentParsersEntry*> g_linked_entry{nullptr};

struct OpenedParsers {
  DocumentParsersEntry* entry = nullptr;
  std::string failure;  // why `entry` is null
};

// Opened on the first call, from any thread; a library that failed to open
// is not tried again. Bound lazily, as the parsers were when the program
// linked them: binding poppler's and NSS's symbols at once costs about 2 ms
// of a PDF's analysis (the library is linked with every symbol resolved).
const OpenedParsers& Parsers() {
  static const OpenedParsers opened = [] {
    OpenedParsers result;
    const std::string path = OnDemandLibraryPath(VORLEX_DOCUMENT_PARSERS_LIBRARY);
    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) {
      const char* reason = dlerror();
      result.failure = reason != nullptr ? reason : path + ": cannot be opened";
      return result;
    }
    result.entry = reinterpret_cast<DocumentParsersEntry*>(dlsym(library, VORLEX_DOCUMENT_PARSERS_ENTRY));
    if (result.entry == nullptr) result.failure = path + " has no entry " VORLEX_DOCUMENT_PARSERS_ENTRY;
    return result;
  }();
  return opened;
}

}  // namespace

void UseLinkedDocumentParsers(DocumentParsersEntry* entry) { g_linked_entry.store(entry); }

bool ReadWithDocumentParsers(std::string_view bytes, const DocumentTextOptions& options,
                             DocumentText* document, std::string* error) {
  DocumentParsersEntry* entry = g_linked_entry.load();
  if (entry == nullptr) {
    const OpenedParsers& parsers = Parsers();
    if (parsers.entry == nullptr) {
      *error = std::string("reading ") + DocumentFormatName(document->format) +
               " documents needs the document parsers' library, which did not load: " +
               parsers.failure;
      return false;
    }
    entry = parsers.entry;
  }
  return entry(document->format, bytes.data(), bytes.size(), &options, document, error);
}
