// XLIFF 1.2 (<trans-unit><source>) and 2.0 (<unit><segment><source>): the
// source segments in document order, each a paragraph, read as a stream;
// targets, notes, the skeleton, earlier translations (<alt-trans>) and the
// segmented copy of the source (<seg-source>) are left out, and so are units
// marked translate="no" and the gettext header that po2xliff and its kin
// carry over as a unit. Inline codes are dropped: the native codes inside
// <ph>, <bpt>, <ept>, <it> (1.2) and <ph>, <cp> (2.0) are never text, while
// the text that <g>, <pc> and <mrk> wrap is.
#include <array>
#include <string_view>

#include "document_text/format_readers.h"
#include "document_text/text_collector.h"
#include "document_text/xml_stream.h"

namespace {

template <std::size_t N>
bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
  for (std::string_view candidate : names)
    if (name == candidate) return true;
  return false;
}

constexpr std::array<std::string_view, 5> kCodes = {"ph", "bpt", "ept", "it", "cp"};
constexpr std::array<std::string_view, 7> kNotSource = {
    "alt-trans", "seg-source", "target", "note", "skl", "header", "originalData"};

class XliffText : public XmlStreamHandler {
 public:
  Next Start(std::string_view name, int depth, const XmlAttributes& attributes) override {
    if (depth == 0) root_ = name;
    if (source_depth_ >= 0) return IsOneOf(name, kCodes) ? Next::kSkip : Next::kEnter;
    if (IsOneOf(name, kNotSource)) return Next::kSkip;
    if ((name == "trans-unit" || name == "unit") &&
        (attributes.Value("translate") == "no" ||
         attributes.Value("restype") == "x-gettext-domain-header"))
      return Next::kSkip;
    if (name == "source") {
      source_depth_ = depth;
      ++segments_;
    }
    return Next::kEnter;
  }
  void End(std::string_view, int depth) override {
    if (depth == source_depth_) {
      source_depth_ = -1;
      text_.Break();
    }
  }
  void Text(std::string_view text, int) override {
    if (source_depth_ >= 0) text_.Add(text);
  }
  bool Done() const override { return text_.full(); }
  // XLIFF 1.1 and 1.2 files may name their DTD.
  bool AllowsDoctype() const override { return true; }

  const std::string& root() const { return root_; }
  std::size_t segments() const { return segments_; }
  TextCollector& text() { return text_; }

 private:
  std::string root_;
  int source_depth_ = -1;  // of the <source> open, -1 outside
  std::size_t segments_ = 0;
  TextCollector text_;
};

}  // namespace

bool ReadXliffDocument(std::string_view bytes, const DocumentTextOptions&, DocumentText* document,
                       std::string* error) {
  XliffText xliff;
  if (!StreamXml(bytes, &xliff, error, &document->encoding)) return false;
  if (xliff.root() != "xliff") {
    *error = xliff.root().empty() ? "the XML has no root element"
                                  : "the root element is <" + xliff.root() + ">, not <xliff>";
    return false;
  }
  if (xliff.segments() == 0) document->warnings.push_back("the XLIFF file has no source segments");
  if (xliff.text().full()) document->warnings.push_back("the text was cut at the extraction limit");
  document->text = xliff.text().Take();
  return true;
}
