// Text extraction speed per format, side by side in one run: the same law
// text as plain text, HTML, XLIFF, PO, DOCX, ODT and PDF (the fixtures that
// pandoc, translate-toolkit and groff wrote), each extracted over and over
// for a while. Prints MB/s of the file's bytes and of the text extracted,
// and how long a file takes next to reading the plain text.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document_text/document_text.h"

namespace {

struct Measured {
  double seconds_per_file = 0;
  std::size_t bytes = 0, text_bytes = 0;
};

Measured Measure(const std::string& bytes) {
  using Clock = std::chrono::steady_clock;
  Measured measured;
  measured.bytes = bytes.size();
  std::size_t runs = 0;
  const auto start = Clock::now();
  auto now = start;
  do {
    DocumentText document;
    std::string error;
    if (!ExtractDocumentText(bytes, {}, &document, &error)) {
      std::fprintf(stderr, "extraction failed: %s\n", error.c_str());
      return measured;
    }
    measured.text_bytes = document.text.size();
    ++runs;
    now = Clock::now();
  } while (now - start < std::chrono::milliseconds(400));
  measured.seconds_per_file = std::chrono::duration<double>(now - start).count() / runs;
  return measured;
}

}  // namespace

int main() {
  const std::string dir = DOCUMENT_FIXTURES;
  const std::vector<std::string> files = {"law.txt", "law.html", "law.xlf", "law.po",
                                          "law.docx", "law.odt", "law.pdf"};
  std::printf("%-10s %8s %8s %12s %12s %12s %10s\n", "file", "bytes", "text", "us/file",
              "file MB/s", "text MB/s", "x plain");
  double plain = 0;
  for (const std::string& name : files) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const Measured m = Measure(bytes);
    if (m.seconds_per_file == 0) return 1;
    if (plain == 0) plain = m.seconds_per_file;
    std::printf("%-10s %8zu %8zu %12.1f %12.1f %12.1f %10.1f\n", name.c_str(), m.bytes, m.text_bytes,
                m.seconds_per_file * 1e6, m.bytes / m.seconds_per_file / 1e6,
                m.text_bytes / m.seconds_per_file / 1e6, m.seconds_per_file / plain);
  }
  return 0;
}
