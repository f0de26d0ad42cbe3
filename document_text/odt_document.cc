// ODT (OpenDocument text, a ZIP archive): the page headers of styles.xml,
// the body of content.xml (<office:text>), its notes (footnotes and
// endnotes, gathered from where they are anchored and placed after the
// body), then the page footers. <text:p> and <text:h> are paragraphs,
// <text:s> and <text:tab> spaces, <text:line-break> ends a line; note
// citations, annotations and tracked deletions are left out.
#include <string_view>
#include <utility>
#include <vector>

#include "document_text/format_readers.h"
#include "document_text/text_collector.h"
#include "document_text/xml_stream.h"
#include "document_text/zip_archive.h"

namespace {

// The text of the regions of one part: <office:text> in content.xml
// (office:document-content/office:body/office:text, depth 2), or the page
// headers or footers of styles.xml (office:document-styles/
// office:master-styles/style:master-page/style:header..., depth 3).
// A region's element name (or its start: "header" takes "header-left" too)
// and where its text goes.
struct OdtRegion {
  std::string_view name;
  TextCollector* text;
};

class OdtPartText : public XmlStreamHandler {
 public:
  OdtPartText(std::vector<OdtRegion> regions, int region_depth, TextCollector* notes)
      : regions_(std::move(regions)), region_level_(region_depth), notes_(notes) {}

  Next Start(std::string_view name, int depth, const XmlAttributes&) override {
    if (region_depth_ < 0) {
      for (const OdtRegion& region : regions_) {
        if (depth == region_level_ && name.rfind(region.name, 0) == 0 &&
            name.find("style") == std::string_view::npos) {
          region_depth_ = depth;
          main_ = region.text;
        }
      }
      return Next::kEnter;
    }
    if (name == "note-citation" || name == "annotation" || name == "tracked-changes" ||
        name == "sequence-decls")
      return Next::kSkip;
    if (name == "s" || name == "tab") {
      current()->Add(" ");
    } else if (name == "line-break") {
      current()->Break();
    } else if (name == "note-body" && note_depth_ < 0) {
      note_depth_ = depth;
    }
    return Next::kEnter;
  }
  void End(std::string_view name, int depth) override {
    if (depth == region_depth_) {
      region_depth_ = -1;
      main_->Break();
      main_ = nullptr;
    } else if (depth == note_depth_) {
      notes_->Break();
      note_depth_ = -1;
    } else if (region_depth_ >= 0 && (name == "p" || name == "h")) {
      current()->Break();
    }
  }
  void Text(std::string_view text, int) override {
    if (region_depth_ >= 0) current()->Add(text);
  }
  bool Done() const override {
    for (const OdtRegion& region : regions_)
      if (region.text->full()) return true;
    return notes_->full();
  }

 private:
  TextCollector* current() { return note_depth_ >= 0 ? notes_ : main_; }

  std::vector<OdtRegion> regions_;
  int region_level_;
  TextCollector* notes_;
  TextCollector* main_ = nullptr;  // the open region's
  int region_depth_ = -1;  // of the region open, -1 outside
  int note_depth_ = -1;    // of the <text:note-body> open, -1 outside
};

bool ReadPart(ZipArchive* archive, const char* part, std::vector<OdtRegion> regions,
              int region_depth, TextCollector* notes, std::string* error) {
  std::string xml;
  if (!archive->Read(part, &xml, error)) return false;
  OdtPartText text(std::move(regions), region_depth, notes);
  if (!StreamXml(xml, &text, error)) {
    *error = std::string(part) + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace

bool ReadOdtDocument(std::string_view bytes, const DocumentTextOptions&, DocumentText* document,
                     std::string* error) {
  ZipArchive archive;
  if (!archive.Open(bytes, error)) return false;
  if (!archive.Has("content.xml")) {
    *error = "not an ODT document: the archive has no content.xml";
    return false;
  }
  const bool styles = archive.Has("styles.xml");
  TextCollector headers, body, notes, footers;
  if ((styles &&
       !ReadPart(&archive, "styles.xml", {{"header", &headers}, {"footer", &footers}}, 3, &notes, error)) ||
      !ReadPart(&archive, "content.xml", {{"text", &body}}, 2, &notes, error))
    return false;
  document->encoding = "UTF-8";
  if (headers.full() || body.full() || notes.full() || footers.full())
    document->warnings.push_back("the text was cut at the extraction limit");
  for (TextCollector* part : {&headers, &body, &notes, &footers}) document->text += part->Take();
  return true;
}
