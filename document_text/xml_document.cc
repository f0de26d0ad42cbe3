/*
 * Parses HTML with libxml2 and offers small helpers for walking the resulting tree. ParseHtml
 * hands over a document only when it has a root, the parser was not stopped and no external entity
 * is declared; otherwise it returns null with the reason in *error. The names and texts the
 * helpers return are views into the tree, so the document must outlive them.
 */
#include "document_text/xml_document.h"

#include <libxml/HTMLparser.h>
#include <libxml/entities.h>
#include <libxml/parser.h>

#include <climits>
#include <mutex>

#include "document_text/extraction_limits.h"

namespace {

struct ParserContextFree {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// Accepts a null context and then returns `what` alone. Newlines and spaces at the end of the
// parser's message are trimmed so that the error stays in one piece.
std::string ParseErrorText(xmlParserCtxt* context, const char* what) {
  const xmlError* last = context ? xmlCtxtGetLastError(context) : nullptr;
  std::string text = what;
  if (last != nullptr && last->message != nullptr) {
    text += ": line " + std::to_string(last->line) + ": " + last->message;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  }
  return text;
}

}  // namespace

void InitXmlLibrary() {
  static std::once_flag once;
  // call_once lets readers on several threads start together while the library is set up a single
  // time.
  std::call_once(once, [] { xmlInitParser(); });
}

// Looks through the internal subset only and returns the first external entity declared, used or
// not. The pointer belongs to doc.
const xmlEntity* ExternalEntity(const xmlDoc* doc) {
  if (doc->intSubset == nullptr) return nullptr;
  for (const xmlNode* node = doc->intSubset->children; node != nullptr; node = node->next) {
    if (node->type != XML_ENTITY_DECL) continue;
    const auto* entity = reinterpret_cast<const xmlEntity*>(node);
    if (entity->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY ||
        entity->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY ||
        entity->etype == XML_EXTERNAL_PARAMETER_ENTITY)
      return entity;
  }
  return nullptr;
}

std::string ExternalEntityRefusal(const xmlEntity* entity) {
  return std::string("the XML declares the external entity \"") +
         reinterpret_cast<const char*>(entity->name) + "\", which is not read";
}

XmlDocPtr ParseHtml(std::string_view utf8, std::string* error) {
  InitXmlLibrary();
  if (utf8.size() > INT_MAX) {
    *error = "the HTML is too large";
    return nullptr;
  }
  // Kept until the function returns, because the last error read by ParseErrorText is stored in
  // the context.
  std::unique_ptr<xmlParserCtxt, ParserContextFree> context(htmlNewParserCtxt());
  if (!context) {
    *error = "out of memory";
    return nullptr;
  }
  // The input is UTF-8 by now, so the charset a page declares for itself must be ignored, or its
  // text would be decoded a second time. RECOVER builds a tree from faulty markup, and NONET keeps
  // the parser off the network.
  XmlDocPtr doc(htmlCtxtReadMemory(context.get(), utf8.data(), static_cast<int>(utf8.size()),
                                   nullptr, "UTF-8",
                                   HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC |
                                       HTML_PARSE_RECOVER));
  // A parser that stopped (a fatal error such as nesting past libxml2's
  // bound) leaves a tree without the rest of the page: refused, not cut.
  if (!doc || xmlDocGetRootElement(doc.get()) == nullptr || context->disableSAX) {
    *error = ParseErrorText(context.get(), "unreadable HTML");
    return nullptr;
  }
  if (const xmlEntity* entity = ExternalEntity(doc.get())) {
    *error = ExternalEntityRefusal(entity);
    return nullptr;
  }
  return doc;
}

// Empty for null and for any node that is not an element, so callers can pass every child without
// testing its type.
std::string_view ElementName(const xmlNode* node) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE || node->name == nullptr) return {};
  return reinterpret_cast<const char*>(node->name);
}

// Searches direct children only, by exact case, and returns the first match. A null node gives
// null.
const xmlNode* ChildElement(const xmlNode* node, std::string_view name) {
  for (const xmlNode* child = node ? node->children : nullptr; child != nullptr; child = child->next)
    if (ElementName(child) == name) return child;
  return nullptr;
}

// A depth equal to the limit still passes. Recursive callers ask before they go down, which bounds
// their use of the stack.
bool WithinXmlDepth(int depth, std::string* error) {
  if (depth <= kMaxXmlDepth) return true;
  *error = "elements nested deeper than " + std::to_string(kMaxXmlDepth);
  return false;
}

// Empty for other kinds of node, and for a text node without content, where building a view from
// the null pointer would be undefined.
std::string_view NodeText(const xmlNode* node) {
  if ((node->type != XML_TEXT_NODE && node->type != XML_CDATA_SECTION_NODE) ||
      node->content == nullptr)
    return {};
  return reinterpret_cast<const char*>(node->content);
}
