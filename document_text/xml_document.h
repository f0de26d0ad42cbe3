// XML and HTML parsed the safe way for outside files: no network, no
// external entity or DTD loaded, no entity substituted, libxml2's own
// bounds on depth and sizes (no XML_PARSE_HUGE), messages kept instead of
// printed. A document that declares an external entity is refused.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// XML in any encoding its declaration or byte-order mark names (UTF-8 when
// none); null with *error ("not well-formed XML: line 3: ...") on failure.
XmlDocPtr ParseXml(std::string_view bytes, std::string* error);
// HTML (tag soup repaired) from UTF-8.
XmlDocPtr ParseHtml(std::string_view utf8, std::string* error);

// The element's local name ("source" for <xlf:source>), "" for other nodes.
std::string_view ElementName(const xmlNode* node);
// The value of the attribute `name` of an element, "" when it has none.
std::string AttributeValue(const xmlNode* node, const char* name);
// The first element child of `node` named `name` (nullptr when none).
const xmlNode* ChildElement(const xmlNode* node, std::string_view name);
// Checks the nesting depth a reader is at; false with *error past kMaxXmlDepth.
bool WithinXmlDepth(int depth, std::string* error);
// The text of a text or CDATA node.
std::string_view NodeText(const xmlNode* node);
