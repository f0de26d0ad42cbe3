// XML read as a stream of elements and text (libxml2's xmlTextReader), for
// the parts of office archives: memory stays that of the bytes and the text
// kept, however many elements a part has (a tree of a 30 MiB part would
// take ten times that). Same safety as ParseXml: no network, no entity
// substituted, no DTD loaded, and a document that declares an external
// entity is refused (a handler may refuse every DOCTYPE). Depth is bounded
// by kMaxXmlDepth.
#pragma once

#include <string>
#include <string_view>

// The attributes of the element that starts.
class XmlAttributes {
 public:
  explicit XmlAttributes(void* reader) : reader_(reader) {}
  // The value of the attribute named `name` (as written, prefix included),
  // "" when there is none.
  std::string Value(const char* name) const;

 private:
  void* reader_;
};

class XmlStreamHandler {
 public:
  enum class Next { kEnter, kSkip };  // read the element's content, or skip it whole
  virtual ~XmlStreamHandler() = default;
  // An element starts (local name); `depth` 0 for the root.
  virtual Next Start(std::string_view name, int depth, const XmlAttributes& attributes) = 0;
  // The element ends (also right after Start for an empty element that was entered).
  virtual void End(std::string_view name, int depth) = 0;
  // Text or CDATA inside the element at depth - 1.
  virtual void Text(std::string_view text, int depth) = 0;
  // Stops the read early (the text is full).
  virtual bool Done() const { return false; }
  // Whether a DOCTYPE may come before the root (never in office parts).
  virtual bool AllowsDoctype() const { return false; }
};

// Reads `bytes` through `handler`; false with *error ("not well-formed XML:
// line 3: ...") on failure. *encoding (when given) names the encoding the
// document declared, "UTF-8" when none.
bool StreamXml(std::string_view bytes, XmlStreamHandler* handler, std::string* error,
               std::string* encoding = nullptr);
