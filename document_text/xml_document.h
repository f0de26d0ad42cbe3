// HTML parsed into a tree the safe way for outside files: no network, no
// external entity or DTD loaded, no entity substituted, libxml2's own
// bounds on sizes (no HTML_PARSE_HUGE), messages kept instead of printed; a
// document that declares an external entity is refused. And the helpers
// the readers of XML share. (The XML formats are read as streams:
// xml_stream.h.)
#pragma once

#include <libxml/entities.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// Sets libxml2 up, once per process, before any thread parses.
void InitXmlLibrary();

// HTML (tag soup repaired) from UTF-8.
XmlDocPtr ParseHtml(std::string_view utf8, std::string* error);

// The first external entity the document's internal subset declares
// (nullptr when none), and the reason such a document is refused.
const xmlEntity* ExternalEntity(const xmlDoc* doc);
std::string ExternalEntityRefusal(const xmlEntity* entity);

// The element's local name ("source" for <xlf:source>), "" for other nodes.
std::string_view ElementName(const xmlNode* node);
// The first element child of `node` named `name` (nullptr when none).
const xmlNode* ChildElement(const xmlNode* node, std::string_view name);
// Checks the nesting depth a reader is at; false with *error past kMaxXmlDepth.
bool WithinXmlDepth(int depth, std::string* error);
// The text of a text or CDATA node.
std::string_view NodeText(const xmlNode* node);
