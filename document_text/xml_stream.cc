/*
 * Pulls nodes one at a time from a libxml2 reader over the caller's bytes and turns them into
 * Start, Text and End calls on a handler. The answer to Start decides whether the next step enters
 * the element or jumps over it. A failure returns false with a message, by which time the handler
 * may already have received part of the document.
 */
#include "document_text/xml_stream.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <climits>
#include <memory>

#include "document_text/extraction_limits.h"
#include "document_text/xml_document.h"

namespace {

struct ReaderFree {
  void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};

// StreamXml registers its first_error string as the context passed here. Only an empty string is
// filled, so a later error cannot replace the first, and the newline that ends libxml2's messages
// is trimmed.
void KeepFirstError(void* first, xmlErrorPtr error) {
  auto* text = static_cast<std::string*>(first);
  if (!text->empty() || error == nullptr || error->message == nullptr) return;
  *text = "line " + std::to_string(error->line) + ": " + error->message;
  while (!text->empty() && (text->back() == '\n' || text->back() == ' ')) text->pop_back();
}

std::string_view LocalName(xmlTextReader* reader) {
  const xmlChar* name = xmlTextReaderConstLocalName(reader);
  return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

// Asks the reader itself, so it answers for the element the reader stands on and has to be called
// during Start. A missing attribute and an empty one both give "".
std::string XmlAttributes::Value(const char* name) const {
  xmlChar* value =
      xmlTextReaderGetAttribute(static_cast<xmlTextReader*>(reader_), reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return "";
  std::string text(reinterpret_cast<const char*>(value));
  // libxml2 allocated this copy for the caller, so it must go back through xmlFree.
  xmlFree(value);
  return text;
}

bool StreamXml(std::string_view bytes, XmlStreamHandler* handler, std::string* error,
               std::string* encoding) {
  InitXmlLibrary();
  // xmlReaderForMemory takes the size as an int, which the cast below relies on.
  if (bytes.size() > INT_MAX) {
    *error = "the XML is too large";
    return false;
  }
  // A document the reader was asked for (to see its DTD) is the caller's to
  // free, after the reader: declared first, it goes last.
  XmlDocPtr preserved;
  std::unique_ptr<xmlTextReader, ReaderFree> reader(
      xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!reader) {
    *error = "out of memory";
    return false;
  }
  std::string first_error;
  xmlTextReaderSetStructuredErrorHandler(reader.get(), KeepFirstError, &first_error);
  bool skip = false;
  while (!handler->Done()) {
    const int read = skip ? xmlTextReaderNext(reader.get()) : xmlTextReaderRead(reader.get());
    skip = false;
    if (read == 0) break;
    if (read < 0) {
      *error = "not well-formed XML" + (first_error.empty() ? "" : ": " + first_error);
      return false;
    }
    const int depth = xmlTextReaderDepth(reader.get());
    if (depth > kMaxXmlDepth) {
      *error = "elements nested deeper than " + std::to_string(kMaxXmlDepth);
      return false;
    }
    switch (xmlTextReaderNodeType(reader.get())) {
      case XML_READER_TYPE_DOCUMENT_TYPE: {
        if (!handler->AllowsDoctype()) {
          *error = "the XML has a DOCTYPE, which this format never has";
          return false;
        }
        if (!preserved) preserved.reset(xmlTextReaderCurrentDoc(reader.get()));
        if (const xmlEntity* entity = preserved ? ExternalEntity(preserved.get()) : nullptr) {
          *error = ExternalEntityRefusal(entity);
          return false;
        }
        break;
      }
      case XML_READER_TYPE_ELEMENT: {
        const std::string_view name = LocalName(reader.get());
        if (handler->Start(name, depth, XmlAttributes(reader.get())) == XmlStreamHandler::Next::kSkip) {
          // xmlTextReaderNext moves past the whole subtree and its end tag, so a skipped element
          // gets no End call.
          skip = !xmlTextReaderIsEmptyElement(reader.get());
        } else if (xmlTextReaderIsEmptyElement(reader.get())) {
          // The reader delivers no end node for a self-closed element, so its End is called here.
          handler->End(name, depth);
        }
        break;
      }
      case XML_READER_TYPE_END_ELEMENT:
        handler->End(LocalName(reader.get()), depth);
        break;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        if (const xmlChar* value = xmlTextReaderConstValue(reader.get()))
          handler->Text(reinterpret_cast<const char*>(value), depth);
        break;
      default:
        break;
    }
  }
  // Reached after a full read or an early stop; the failure returns above leave *encoding
  // untouched.
  if (encoding != nullptr) {
    const xmlChar* declared = xmlTextReaderConstEncoding(reader.get());
    *encoding = declared ? reinterpret_cast<const char*>(declared) : "UTF-8";
  }
  return true;
}
