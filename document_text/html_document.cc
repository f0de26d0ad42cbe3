// HTML and XHTML: the text of the body, without scripts, styles and the
// head; entities decoded by the parser; block elements end a paragraph.
// The bytes are decoded like plain text first, so a page's encoding is
// found (or named with --encoding) the same way.
#include <array>
#include <string_view>

#include "document_text/extraction_limits.h"
#include "document_text/format_readers.h"
#include "document_text/text_collector.h"
#include "document_text/text_encoding.h"
#include "document_text/xml_document.h"

namespace {

// IsOneOf lowers the page's names but not these, so every entry here and in kBlocks has to be in
// lower case. An element listed here is left out with all that it holds.
constexpr std::array<std::string_view, 6> kSkipped = {"head", "script", "style", "noscript",
                                                      "template", "svg"};
constexpr std::array<std::string_view, 36> kBlocks = {
    "p",      "div",    "br",      "li",       "h1",      "h2",   "h3",         "h4",   "h5",
    "h6",     "tr",     "td",      "th",       "table",   "ul",   "ol",         "dl",   "dt",
    "dd",     "pre",    "section", "article",  "header",  "footer", "blockquote", "hr", "figure",
    "figcaption", "nav", "aside",  "main",     "form",    "address", "caption",  "body", "title"};

// The sizes are compared first, so std::equal never runs past the candidate. ORing with 0x20 turns
// an ASCII capital into its small letter and leaves digits alone: 'H' (0x48) becomes 'h' (0x68)
// while '1' (0x31) stays, so "H1" matches "h1".
template <std::size_t N>
bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
  for (std::string_view candidate : names)
    if (name.size() == candidate.size() &&
        std::equal(name.begin(), name.end(), candidate.begin(),
                   [](char a, char b) { return (a | 0x20) == b; }))
      return true;
  return false;
}

// Walks the tree in document order, one call per level. False means only that the depth limit was
// passed; a full collector ends the walk early and still returns true, and the caller asks full()
// for the warning.
bool CollectHtml(const xmlNode* node, int depth, TextCollector* text, std::string* error) {
  if (!WithinXmlDepth(depth, error)) return false;
  for (const xmlNode* child = node->children; child != nullptr && !text->full(); child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      text->Add(NodeText(child));
      continue;
    }
    const std::string_view name = ElementName(child);
    // Comments and other nodes that are not elements have an empty name and are passed over here.
    if (name.empty() || IsOneOf(name, kSkipped)) continue;
    const bool block = IsOneOf(name, kBlocks);
    // One break closes the text before the block, the other the block's own, so "a<div>b</div>c"
    // gives three paragraphs. Nested blocks leave no blank lines, since Break() adds nothing after
    // a '\n'.
    if (block) text->Break();
    if (!CollectHtml(child, depth + 1, text, error)) return false;
    if (block) text->Break();
  }
  return true;
}

}  // namespace

bool ReadHtmlDocument(std::string_view bytes, const DocumentTextOptions& options,
                      DocumentText* document, std::string* error) {
  if (bytes.size() > kMaxHtmlBytes) {
    *error = "the HTML page has more than " + std::to_string(kMaxHtmlBytes >> 20) +
             " MiB, more than a page is read";
    return false;
  }
  std::string utf8;
  if (!DecodeText(bytes, options.encoding, &utf8, &document->encoding, error)) return false;
  XmlDocPtr doc = ParseHtml(utf8, error);
  if (!doc) return false;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  // When the root has no body child the walk starts at the root itself, and then it is kSkipped
  // that keeps the head out.
  const xmlNode* body = ChildElement(root, "body");
  TextCollector text;
  if (!CollectHtml(body != nullptr ? body : root, 0, &text, error)) return false;
  if (text.full()) document->warnings.push_back("the text was cut at the extraction limit");
  document->text = text.Take();
  return true;
}
