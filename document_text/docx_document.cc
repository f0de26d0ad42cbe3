// DOCX (Office Open XML, a ZIP archive): the headers, the body, the
// footnotes and endnotes, then the footers, each part's paragraphs in
// order. Text is in <w:t>; <w:tab> is a space, <w:br>/<w:cr> and the end of
// <w:p> end a line; deleted text, field codes and the fallback copies of
// alternate content are left out.
#include <algorithm>
#include <string_view>

#include "document_text/format_readers.h"
#include "document_text/text_collector.h"
#include "document_text/xml_stream.h"
#include "document_text/zip_archive.h"

namespace {

constexpr char kBody[] = "word/document.xml";

// The text of one part (body, header, footer, notes), read as a stream.
class WordPartText : public XmlStreamHandler {
 public:
  explicit WordPartText(TextCollector* text) : text_(text) {}

  Next Start(std::string_view name, int depth, const XmlAttributes&) override {
    if (name == "delText" || name == "instrText" || name == "Fallback") return Next::kSkip;
    if (name == "t") {
      text_depth_ = depth;
    } else if (name == "tab") {
      text_->Add(" ");
    } else if (name == "br" || name == "cr") {
      text_->Break();
    }
    return Next::kEnter;
  }
  void End(std::string_view name, int depth) override {
    if (depth == text_depth_) text_depth_ = -1;
    if (name == "p") text_->Break();
  }
  void Text(std::string_view text, int depth) override {
    if (text_depth_ >= 0 && depth == text_depth_ + 1) text_->Add(text);
  }
  bool Done() const override { return text_->full(); }

 private:
  TextCollector* text_;
  int text_depth_ = -1;  // of the <w:t> open, -1 when none is
};

// The parts named word/<prefix>N.xml, by N.
std::vector<std::string> NumberedParts(const std::vector<std::string>& names, std::string_view prefix) {
  std::vector<std::string> parts;
  for (const std::string& name : names) {
    const std::string_view view = name;
    if (view.rfind(prefix, 0) == 0 && view.size() > prefix.size() + 4 &&
        view.substr(view.size() - 4) == ".xml" && view.find('/', prefix.size()) == std::string_view::npos)
      parts.push_back(name);
  }
  std::sort(parts.begin(), parts.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return parts;
}

}  // namespace

bool ReadDocxDocument(std::string_view bytes, const DocumentTextOptions&, DocumentText* document,
                      std::string* error) {
  ZipArchive archive;
  if (!archive.Open(bytes, error)) return false;
  if (!archive.Has(kBody)) {
    *error = std::string("not a DOCX document: the archive has no ") + kBody;
    return false;
  }
  const std::vector<std::string> names = archive.Names();
  std::vector<std::string> parts = NumberedParts(names, "word/header");
  parts.push_back(kBody);
  for (const char* notes : {"word/footnotes.xml", "word/endnotes.xml"})
    if (archive.Has(notes)) parts.push_back(notes);
  for (std::string& footer : NumberedParts(names, "word/footer")) parts.push_back(std::move(footer));

  TextCollector text;
  for (const std::string& part : parts) {
    std::string xml;
    if (!archive.Read(part, &xml, error)) return false;
    WordPartText part_text(&text);
    if (!StreamXml(xml, &part_text, error)) {
      *error = part + ": " + *error;
      return false;
    }
    text.Break();
  }
  document->encoding = "UTF-8";
  if (text.full()) document->warnings.push_back("the text was cut at the extraction limit");
  document->text = text.Take();
  return true;
}
