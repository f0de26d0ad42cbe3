/*
 * Judges a document's format from its bytes, trying signatures before looser signs. PDF and ZIP
 * marks are tested first; otherwise the head, narrowed to single bytes if it has a UTF-16 mark, is
 * searched for a first element and then for a PO keyword. What matches nothing is plain text. A
 * refusal carries kText as its format, so callers must look at the refusal first.
 */
#include "document_text/format_sniffing.h"

#include <strings.h>

#include <array>
#include <cctype>

namespace {

constexpr std::size_t kHeadBytes = 8192;
// In a ZIP local header the entry's name is followed directly by its data when there is no extra
// field, so name and content read as one string.
constexpr std::string_view kOdtMimetype = "mimetypeapplication/vnd.oasis.opendocument.text";

// Must be lower case: FirstElement returns lower case names and the comparison is exact.
constexpr std::array<std::string_view, 24> kHtmlElements = {
    "html", "head", "body", "meta", "title", "link", "p",   "div",   "span",  "a",  "br",   "table",
    "ul",   "ol",   "li",   "h1",   "h2",    "h3",   "img", "style", "script", "section", "article", "header"};

// The size test comes first so that strncasecmp cannot read past the end of the view.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

SniffedFormat Sniffed(DocumentFormat format) { return {format, ""}; }

SniffedFormat SniffZip(std::string_view bytes) {
  // An ODT's first entry is "mimetype", stored, right after the 30-byte
  // local header.
  const std::string_view first_entry = bytes.size() > 30 ? bytes.substr(30) : std::string_view();
  // A prefix match, so a longer type that begins the same way, such as the one for text templates,
  // counts as ODT too.
  if (first_entry.substr(0, kOdtMimetype.size()) == kOdtMimetype) return Sniffed(DocumentFormat::kOdt);
  if (first_entry.substr(0, 8) == "mimetype")
    return {DocumentFormat::kText,
            "an OpenDocument archive, but not a text document (only ODT is read)"};
  // Entry names are stored uncompressed, so a plain search finds them. Other Office files also
  // hold [Content_Types].xml; ReadDocxDocument refuses them when word/document.xml is absent.
  if (bytes.find("word/document.xml") != std::string_view::npos ||
      bytes.find("[Content_Types].xml") != std::string_view::npos)
    return Sniffed(DocumentFormat::kDocx);
  if (bytes.find("content.xml") != std::string_view::npos) return Sniffed(DocumentFormat::kOdt);
  return {DocumentFormat::kText, "a ZIP archive, but no DOCX or ODT document"};
}

// The head of a UTF-16 text as ASCII (the other byte of each pair dropped),
// so that markup and keywords can be recognised.
std::string NarrowedUtf16(std::string_view head, bool little_endian) {
  std::string out;
  // Skips the two-byte mark and takes each low byte: FF FE 3C 00 has '<' at index 2, FE FF 00 3C
  // at index 3.
  for (std::size_t i = little_endian ? 2 : 3; i < head.size(); i += 2) out += head[i];
  return out;
}

// After white space, XML declarations, processing instructions, comments
// and a DOCTYPE: the first element's local name, lower case ("" when the
// text does not start with markup). *declared tells whether anything XML
// came before it; *html_doctype whether a DOCTYPE named html.
std::string FirstElement(std::string_view text, bool* declared, bool* html_doctype) {
  *declared = *html_doctype = false;
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const std::string_view rest = text.substr(i);
    std::size_t end = std::string_view::npos;
    if (rest.substr(0, 2) == "<?") {
      end = rest.find("?>");
      if (end != std::string_view::npos) end += 2;
    } else if (rest.substr(0, 4) == "<!--") {
      end = rest.find("-->");
      if (end != std::string_view::npos) end += 3;
    } else if (StartsWithNoCase(rest, "<!DOCTYPE")) {
      // 9 is the length of "<!DOCTYPE".
      std::size_t name = 9;
      while (name < rest.size() && std::isspace(static_cast<unsigned char>(rest[name]))) ++name;
      if (StartsWithNoCase(rest.substr(name), "html")) *html_doctype = true;
      const std::size_t subset = rest.find('[');
      const std::size_t close = rest.find('>');
      // A '[' before the first '>' opens an internal subset, whose declarations have their own
      // '>'. In <!DOCTYPE html [ <!ENTITY a "b"> ]> the first '>' ends the entity, so the search
      // goes on to "]>".
      end = subset != std::string_view::npos && subset < close ? rest.find("]>", subset) : close;
      if (end != std::string_view::npos) end += subset < close && subset != std::string_view::npos ? 2 : 1;
    } else {
      break;
    }
    // The construct is unclosed or runs past the head. *html_doctype may already be set, so a cut
    // DOCTYPE html still counts as HTML.
    if (end == std::string_view::npos) return "";
    *declared = true;
    i += end;
  }
  if (i >= text.size() || text[i] != '<') return "";
  std::size_t end = i + 1;
  while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == ':' ||
                               text[end] == '-' || text[end] == '_' || text[end] == '.'))
    ++end;
  std::string name = Lower(text.substr(i + 1, end - i - 1));
  // Drops a namespace prefix: "x:xliff" becomes "xliff".
  const std::size_t colon = name.rfind(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

// The first line that is neither blank nor a comment decides alone.
bool LooksLikePo(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    if (!line.empty() && line.front() != '#') {
      // A keyword, white space, a quoted string.
      const std::size_t keyword_end = line.find_first_of(" \t");
      const std::string_view keyword = line.substr(0, keyword_end);
      if (keyword != "msgid" && keyword != "msgctxt") return false;
      // With nothing after the keyword, keyword_end is npos and so is the result, which gives
      // false.
      const std::size_t quote = line.find_first_not_of(" \t", keyword_end);
      return quote != std::string_view::npos && line[quote] == '"';
    }
    // Needed before the next step: npos + 1 wraps to 0, which would remove nothing and loop
    // forever.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

SniffedFormat SniffDocumentFormat(std::string_view bytes) {
  std::string_view head = bytes.substr(0, kHeadBytes);
  if (head.substr(0, 1024).find("%PDF-") != std::string_view::npos) return Sniffed(DocumentFormat::kPdf);
  // Passes all the bytes, not the head, because the entry names may lie near the archive's end.
  if (head.substr(0, 4) == "PK\x03\x04" || head.substr(0, 4) == "PK\x05\x06") return SniffZip(bytes);

  // Declared out here because head becomes a view into it and is used until the return.
  std::string narrowed;
  if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") {
    narrowed = NarrowedUtf16(head, head[0] == '\xFF');
    head = narrowed;
  } else if (head.substr(0, 3) == "\xEF\xBB\xBF") {
    head.remove_prefix(3);
  }
  bool declared = false, html_doctype = false;
  const std::string root = FirstElement(head, &declared, &html_doctype);
  if (root == "xliff") return Sniffed(DocumentFormat::kXliff);
  if (html_doctype) return Sniffed(DocumentFormat::kHtml);
  for (std::string_view element : kHtmlElements)
    if (root == element) return Sniffed(DocumentFormat::kHtml);
  // Without a declaration, comment or DOCTYPE before it, an unknown tag is not taken for XML and
  // may simply begin a plain text.
  if (declared && !root.empty())
    return {DocumentFormat::kText, "XML whose root element <" + root +
                                       "> is no document format this program reads; --format-in "
                                       "text reads it as plain text"};
  if (LooksLikePo(head)) return Sniffed(DocumentFormat::kPo);
  return Sniffed(DocumentFormat::kText);
}
