// PDF through poppler: every page's text in reading order (poppler's
// non-raw, non-physical layout: columns and lines as a reader takes them),
// pages one after the other, at most kMaxPdfPages of them. poppler's own
// messages are gathered (not printed) and name the reason when a document
// does not load. A damaged cross-reference table is rebuilt by poppler from
// the objects when it can be; a document it cannot rebuild is refused.
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <climits>
#include <memory>
#include <mutex>
#include <vector>

#include "document_text/extraction_limits.h"
#include "document_text/format_readers.h"
#include "document_text/text_collector.h"

namespace {

// The messages poppler reports on this thread while a document is read.
thread_local std::vector<std::string>* poppler_messages = nullptr;

void KeepPopplerMessage(const std::string& message, void*) {
  if (poppler_messages != nullptr && poppler_messages->size() < 16) poppler_messages->push_back(message);
}

class PopplerMessages {
 public:
  PopplerMessages() {
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function(KeepPopplerMessage, nullptr); });
    poppler_messages = &messages_;
  }
  ~PopplerMessages() { poppler_messages = nullptr; }
  std::string First() const { return messages_.empty() ? "" : ": " + messages_.front(); }

 private:
  std::vector<std::string> messages_;
};

}  // namespace

bool ReadPdfDocument(std::string_view bytes, const DocumentTextOptions&, DocumentText* document,
                     std::string* error) {
  if (bytes.size() > INT_MAX) {
    *error = "the PDF is too large";
    return false;
  }
  PopplerMessages messages;
  std::unique_ptr<poppler::document> pdf(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!pdf) {
    *error = "damaged PDF" + messages.First();
    return false;
  }
  if (pdf->is_locked()) {
    *error = "the PDF is encrypted with a password";
    return false;
  }
  const int pages = pdf->pages();
  TextCollector text;
  for (int i = 0; i < pages && i < kMaxPdfPages && !text.full(); ++i) {
    std::unique_ptr<poppler::page> page(pdf->create_page(i));
    if (!page) continue;
    const poppler::byte_array utf8 =
        page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
    std::string_view page_text(utf8.data(), utf8.size());
    std::size_t start = 0;
    // Lines stay lines; TextCollector folds the spaces within them.
    while (start < page_text.size()) {
      std::size_t end = page_text.find('\n', start);
      if (end == std::string_view::npos) end = page_text.size();
      text.Add(page_text.substr(start, end - start));
      text.Break();
      start = end + 1;
    }
  }
  document->encoding = "";
  if (pages > kMaxPdfPages)
    document->warnings.push_back("only the first " + std::to_string(kMaxPdfPages) + " of " +
                                 std::to_string(pages) + " pages are read");
  if (text.full()) document->warnings.push_back("the text was cut at the extraction limit");
  document->text = text.Take();
  return true;
}
