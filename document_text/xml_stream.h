// XML read as a stream of elements and text (libxml2's xmlTextReader), for
// the parts of office archives: memory stays that of the bytes and the text
// kept, however many elements a part has (a tree of a 30 MiB part would
// take ten times that). Same safety as ParseXml: no network, no entity
// substituted, no DTD loaded; a part with a DOCTYPE is refused, since
// neither format has one. Depth is bounded by kMaxXmlDepth.
#pragma once

#include <string>
#include <string_view>

class XmlStreamHandler {
 public:
  enum class Next { kEnter, kSkip };  // read the element's content, or skip it whole
  virtual ~XmlStreamHandler() = default;
  // An element starts (local name); `depth` 0 for the root.
  virtual Next Start(std::string_view name, int depth) = 0;
  // The element ends (also right after Start for an empty element that was entered).
  virtual void End(std::string_view name, int depth) = 0;
  // Text or CDATA inside the element at depth - 1.
  virtual void Text(std::string_view text, int depth) = 0;
  // Stops the read early (the text is full).
  virtual bool Done() const { return false; }
};

// Reads `bytes` through `handler`; false with *error ("not well-formed XML:
// line 3: ...") on failure.
bool StreamXml(std::string_view bytes, XmlStreamHandler* handler, std::string* error);
