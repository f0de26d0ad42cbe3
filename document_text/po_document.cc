// Gettext PO and POT: the msgid and msgid_plural texts, each a paragraph;
// comments (obsolete entries "#~" and previous ids "#|" among them),
// msgctxt and msgstr are left out, and so is the header (the entry whose
// msgid is empty). The file is decoded in the charset its header names,
// else as plain text is.
//
// A small reader rather than libgettextpo: that library reads files by name
// only, and its error handler must not return on a fatal error, which does
// not suit a reader of untrusted bytes in a process that goes on.
//
//   # comment
//   msgctxt "menu"
//   msgid "first line "
//   "continued"
//   msgid_plural "plural"
//   msgstr[0] "..."
#include <cctype>
#include <string_view>

#include "document_text/format_readers.h"
#include "document_text/text_collector.h"
#include "document_text/text_encoding.h"

namespace {

// The charset of the header's Content-Type, "" when none is named (a POT
// file's "CHARSET" placeholder names none).
std::string HeaderCharset(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, 64 * 1024);
  const std::size_t at = head.find("charset=");
  if (at == std::string_view::npos) return "";
  std::string name;
  for (std::size_t i = at + 8; i < head.size(); ++i) {
    const char c = head[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != ':')
      break;
    name += c;
  }
  return name == "CHARSET" ? "" : name;
}

// Parses the quoted string that starts `rest` into *out; false with *why.
bool QuotedString(std::string_view rest, std::string* out, std::string* why) {
  if (rest.empty() || rest.front() != '"') {
    *why = "a quoted string was expected";
    return false;
  }
  std::size_t i = 1;
  for (; i < rest.size() && rest[i] != '"'; ++i) {
    char c = rest[i];
    if (c == '\\') {
      if (++i == rest.size()) break;
      switch (rest[i]) {
        case 'n': c = '\n'; break;
        case 't': c = '\t'; break;
        case 'r': c = '\r'; break;
        default: c = rest[i]; break;
      }
    }
    *out += c;
  }
  if (i >= rest.size()) {
    *why = "the string has no closing quote";
    return false;
  }
  for (++i; i < rest.size(); ++i) {
    if (!std::isspace(static_cast<unsigned char>(rest[i]))) {
      *why = "text after the closing quote";
      return false;
    }
  }
  return true;
}

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
  return line;
}

class PoReader {
 public:
  bool Read(std::string_view text, std::string* error) {
    std::size_t line_number = 0;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      const std::string_view line = Trimmed(text.substr(0, end));
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      ++line_number;
      std::string why;
      if (!ReadLine(line, &why)) {
        *error = "not a PO file: line " + std::to_string(line_number) + ": " + why;
        return false;
      }
      if (collected_.full()) break;
    }
    Flush();
    if (messages_ == 0) {
      *error = "the PO file holds no messages";
      return false;
    }
    return true;
  }

  bool full() const { return collected_.full(); }
  std::string Take() { return collected_.Take(); }

 private:
  enum class Field { kNone, kId, kOther };

  bool ReadLine(std::string_view line, std::string* why) {
    if (line.empty() || line.front() == '#') return true;
    if (line.front() == '"') {
      if (field_ == Field::kNone) {
        *why = "a string that follows no keyword";
        return false;
      }
      return QuotedString(line, &value_, why);
    }
    const std::size_t space = line.find_first_of(" \t");
    const std::string_view keyword = line.substr(0, space);
    Field field;
    if (keyword == "msgid" || keyword == "msgid_plural") {
      field = Field::kId;
    } else if (keyword == "msgctxt" || keyword == "msgstr" ||
               (keyword.rfind("msgstr[", 0) == 0 && keyword.back() == ']')) {
      field = Field::kOther;
    } else {
      *why = "unknown keyword \"" + std::string(keyword.substr(0, 40)) + "\"";
      return false;
    }
    Flush();
    field_ = field;
    return QuotedString(space == std::string_view::npos ? std::string_view() : Trimmed(line.substr(space)),
                        &value_, why);
  }

  void Flush() {
    if (field_ == Field::kId && !value_.empty()) {
      ++messages_;
      collected_.Add(value_);
      collected_.Break();
    }
    field_ = Field::kNone;
    value_.clear();
  }

  Field field_ = Field::kNone;
  std::string value_;
  std::size_t messages_ = 0;
  TextCollector collected_;
};

}  // namespace

bool ReadPoDocument(std::string_view bytes, const DocumentTextOptions& options,
                    DocumentText* document, std::string* error) {
  const std::string charset = options.encoding.empty() ? HeaderCharset(bytes) : options.encoding;
  std::string utf8;
  if (!DecodeText(bytes, charset, &utf8, &document->encoding, error)) return false;
  PoReader reader;
  if (!reader.Read(utf8, error)) return false;
  if (reader.full()) document->warnings.push_back("the text was cut at the extraction limit");
  document->text = reader.Take();
  return true;
}
