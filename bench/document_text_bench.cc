// Text extraction speed per format, side by side in one run: the same law
// text as plain text, HTML, XLIFF, PO, DOCX, ODT and PDF (the fixtures that
// pandoc, translate-toolkit and groff wrote), each extracted over and over
// for a while. Prints MB/s of the file's bytes and of the text extracted,
// and how long a file takes next to reading the plain text. Then the text
// formats at 200 times the size (their body repeated), where the cost per
// byte shows rather than the cost per file.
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

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(DOCUMENT_FIXTURES) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// `bytes` with the part from the first `from` to the last `to` (included)
// repeated `times` times.
std::string Repeated(const std::string& bytes, const std::string& from, const std::string& to,
                     int times) {
  const std::size_t start = from.empty() ? 0 : bytes.find(from);
  const std::size_t end = to.empty() ? bytes.size() : bytes.rfind(to) + to.size();
  std::string out = bytes.substr(0, start);
  for (int i = 0; i < times; ++i) out += bytes.substr(start, end - start);
  return out + bytes.substr(end);
}

void PrintRow(const std::string& name, const std::string& bytes, double* plain) {
  const Measured m = Measure(bytes);
  if (m.seconds_per_file == 0) return;
  if (*plain == 0) *plain = m.seconds_per_file;
  std::printf("%-14s %9zu %9zu %12.1f %10.1f %10.1f %9.1f\n", name.c_str(), m.bytes, m.text_bytes,
              m.seconds_per_file * 1e6, m.bytes / m.seconds_per_file / 1e6,
              m.text_bytes / m.seconds_per_file / 1e6, m.seconds_per_file / *plain);
}

}  // namespace

int main() {
  std::printf("%-14s %9s %9s %12s %10s %10s %9s\n", "file", "bytes", "text", "us/file", "file MB/s",
              "text MB/s", "x plain");
  double plain = 0;
  for (const char* name : {"law.txt", "law.html", "law.xlf", "law.po", "law.docx", "law.odt", "law.pdf"})
    PrintRow(name, ReadFixture(name), &plain);
  std::printf("\n");
  plain = 0;
  constexpr int kTimes = 200;
  PrintRow("law.txt x200", Repeated(ReadFixture("law.txt"), "", "", kTimes), &plain);
  PrintRow("law.html x200", Repeated(ReadFixture("law.html"), "<p>", "with the court.</p>", kTimes), &plain);
  PrintRow("law.xlf x200", Repeated(ReadFixture("law.xlf"), "<trans-unit xml:space=\"preserve\" id=\"3\"",
                                    "</trans-unit>", kTimes), &plain);
  PrintRow("law.po x200", Repeated(ReadFixture("law.po"), "#: law.txt:2", "", kTimes), &plain);
  return 0;
}
