// ODT (OpenDocument text, a ZIP archive): the page headers of styles.xml,
// the body of content.xml (<office:text>), its notes (footnotes and
// endnotes, gathered from where they are anchored and placed after the
// body), then the page footers. <text:p> and <text:h> are paragraphs,
// <text:s> and <text:tab> spaces, <text:line-break> ends a line; note
// citations, annotations and tracked deletions are left out.
#include <string_view>

#include "document_text/format_readers.h"
#include "document_text/text_collector.h"
#include "document_text/xml_document.h"
#include "document_text/zip_archive.h"

namespace {

struct OdtText {
  TextCollector main;
  TextCollector notes;
};

bool CollectOdt(const xmlNode* node, int depth, TextCollector* text, OdtText* all, std::string* error) {
  if (!WithinXmlDepth(depth, error)) return false;
  for (const xmlNode* child = node->children; child != nullptr && !text->full(); child = child->next) {
    if (child->type == XML_TEXT_NODE) {
      text->Add(NodeText(child));
      continue;
    }
    const std::string_view name = ElementName(child);
    if (name.empty() || name == "note-citation" || name == "annotation" ||
        name == "tracked-changes" || name == "sequence-decls")
      continue;
    if (name == "s" || name == "tab") {
      text->Add(" ");
    } else if (name == "line-break") {
      text->Break();
    } else if (name == "note-body") {
      if (!CollectOdt(child, depth + 1, &all->notes, all, error)) return false;
      all->notes.Break();
    } else {
      if (!CollectOdt(child, depth + 1, text, all, error)) return false;
      if (name == "p" || name == "h") text->Break();
    }
  }
  return true;
}

// The page headers or footers (`which`: "header", "footer") of every
// master page, first-page and left-page variants included.
bool CollectMasterPages(const xmlNode* styles_root, std::string_view which, TextCollector* text,
                        OdtText* all, std::string* error) {
  const xmlNode* master_styles = ChildElement(styles_root, "master-styles");
  for (const xmlNode* page = master_styles ? master_styles->children : nullptr; page != nullptr;
       page = page->next) {
    if (ElementName(page) != "master-page") continue;
    for (const xmlNode* part = page->children; part != nullptr; part = part->next) {
      const std::string_view name = ElementName(part);
      if (name.rfind(which, 0) == 0 && name.find("style") == std::string_view::npos &&
          !CollectOdt(part, 2, text, all, error))
        return false;
    }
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
  std::string xml;
  XmlDocPtr styles;
  if (archive.Has("styles.xml")) {
    if (!archive.Read("styles.xml", &xml, error)) return false;
    if (!(styles = ParseXml(xml, error))) {
      *error = "styles.xml: " + *error;
      return false;
    }
  }
  if (!archive.Read("content.xml", &xml, error)) return false;
  XmlDocPtr content = ParseXml(xml, error);
  if (!content) {
    *error = "content.xml: " + *error;
    return false;
  }
  const xmlNode* body = ChildElement(xmlDocGetRootElement(content.get()), "body");
  const xmlNode* office_text = ChildElement(body, "text");
  if (office_text == nullptr) {
    *error = "not an ODT document: content.xml has no <office:body><office:text>";
    return false;
  }
  OdtText all;
  TextCollector headers, footers;
  const xmlNode* styles_root = styles ? xmlDocGetRootElement(styles.get()) : nullptr;
  if ((styles_root && !CollectMasterPages(styles_root, "header", &headers, &all, error)) ||
      !CollectOdt(office_text, 2, &all.main, &all, error) ||
      (styles_root && !CollectMasterPages(styles_root, "footer", &footers, &all, error)))
    return false;
  document->encoding = "UTF-8";
  if (headers.full() || all.main.full() || all.notes.full() || footers.full())
    document->warnings.push_back("the text was cut at the extraction limit");
  for (TextCollector* part : {&headers, &all.main, &all.notes, &footers}) document->text += part->Take();
  return true;
}
