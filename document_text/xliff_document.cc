// XLIFF 1.2 (<trans-unit><source>) and 2.0 (<unit><segment><source>): the
// source segments in document order, each a paragraph; targets, notes and
// the skeleton are left out. Inline codes are dropped: the native codes
// inside <ph>, <bpt>, <ept>, <it> (1.2) and <ph>, <cp> (2.0) are never text,
// while the text that <g>, <pc> and <mrk> wrap is.
#include <array>
#include <string_view>

#include "document_text/format_readers.h"
#include "document_text/text_collector.h"
#include "document_text/xml_document.h"

namespace {

bool IsCode(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kCodes = {"ph", "bpt", "ept", "it", "cp"};
  for (std::string_view code : kCodes)
    if (name == code) return true;
  return false;
}

bool CollectSource(const xmlNode* node, int depth, TextCollector* text, std::string* error) {
  if (!WithinXmlDepth(depth, error)) return false;
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      text->Add(NodeText(child));
    } else if (const std::string_view name = ElementName(child); !name.empty() && !IsCode(name)) {
      if (!CollectSource(child, depth + 1, text, error)) return false;
    }
  }
  return true;
}

// Finds the <source> elements under `node` (not those of <alt-trans>,
// which are earlier translations' sources, nor <seg-source>, which repeats
// the source split into segments).
bool CollectSources(const xmlNode* node, int depth, TextCollector* text, std::size_t* segments,
                    std::string* error) {
  if (!WithinXmlDepth(depth, error)) return false;
  for (const xmlNode* child = node->children; child != nullptr && !text->full(); child = child->next) {
    const std::string_view name = ElementName(child);
    if (name.empty() || name == "alt-trans" || name == "seg-source" || name == "target" ||
        name == "note" || name == "skl" || name == "header" || name == "originalData")
      continue;
    // Units marked not to translate, and the gettext header that po2xliff
    // and its kin carry over as a unit, hold no text of the document.
    if ((name == "trans-unit" || name == "unit") &&
        (AttributeValue(child, "translate") == "no" ||
         AttributeValue(child, "restype") == "x-gettext-domain-header"))
      continue;
    if (name == "source") {
      ++*segments;
      if (!CollectSource(child, depth + 1, text, error)) return false;
      text->Break();
    } else if (!CollectSources(child, depth + 1, text, segments, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReadXliffDocument(std::string_view bytes, const DocumentTextOptions&, DocumentText* document,
                       std::string* error) {
  XmlDocPtr doc = ParseXml(bytes, error);
  if (!doc) return false;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (ElementName(root) != "xliff") {
    *error = "the root element is <" + std::string(ElementName(root)) + ">, not <xliff>";
    return false;
  }
  document->encoding = doc->encoding != nullptr ? reinterpret_cast<const char*>(doc->encoding) : "UTF-8";
  TextCollector text;
  std::size_t segments = 0;
  if (!CollectSources(root, 0, &text, &segments, error)) return false;
  if (segments == 0) document->warnings.push_back("the XLIFF file has no source segments");
  if (text.full()) document->warnings.push_back("the text was cut at the extraction limit");
  document->text = text.Take();
  return true;
}
