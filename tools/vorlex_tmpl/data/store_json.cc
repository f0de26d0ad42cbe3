/*
 * Converts a StoreContent to its JSON form and back. The writer lays the text out by hand in a
 * fixed order, so that equal content gives equal text, on which the digest in the install marker
 * depends. On the way back ParseJson builds a tree, and Reader walks it from Content through
 * Templates to Streams, requires exactly the known fields and stops at the first problem with its
 * line and field path. Stream bytes are written as readable text when the ANSI code page gives the
 * same bytes back, otherwise as base64.
 */
#include "tools/vorlex_tmpl/data/store_json.h"

#include <limits>
#include <set>
#include <utility>

#include "platform/codepage/codepage.h"
#include "json/json_text.h"
#include "json/json_value.h"
#include "tools/vorlex_tmpl/data/store_names.h"

using vxjson::JsonValue;
using vxjson::JsonQuote;
using vxjson::ParseJson;

namespace {

constexpr char kFormatName[] = "vorlex-template-store";
constexpr int kFormatVersion = 1;
constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// --- base64 ---

std::string EncodeBase64(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  // Three bytes give four digits: "Man" is 0x4D616E, its 6-bit groups are 19, 22, 5 and 46, and
  // the result is "TWFu".
  for (; i + 3 <= bytes.size(); i += 3) {
    // Where char is signed, a byte from 0x80 up would be sign-extended without the casts and would
    // set the bits of its neighbours.
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += kBase64Alphabet[(v >> shift) & 0x3F];
  }
  const std::size_t left = bytes.size() - i;
  // One byte left gives two digits and "==", two give three digits and "=": "M" becomes "TQ==" and
  // "Ma" becomes "TWE=".
  if (left > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (left == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kBase64Alphabet[(v >> 18) & 0x3F];
    out += kBase64Alphabet[(v >> 12) & 0x3F];
    out += left == 2 ? kBase64Alphabet[(v >> 6) & 0x3F] : '=';
    out += '=';
  }
  return out;
}

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Canonical base64 only: padded, no white space, unused bits zero, so that
// decoding and encoding again gives the same text.
bool DecodeBase64(std::string_view text, std::string* bytes) {
  if (text.size() % 4 != 0) return false;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding counts only at the end of the last group; an '=' anywhere else reaches Base64Digit
    // and is refused. "TQ==" has pad 2, while "TQ=A" has pad 0 and fails on its third character.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      const int digit = k >= 4 - pad ? 0 : Base64Digit(text[i + k]);
      if (digit < 0) return false;
      v = (v << 6) | static_cast<unsigned>(digit);
    }
    out += static_cast<char>((v >> 16) & 0xFF);
    if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(v & 0xFF);
    // The bits that the padding leaves over must be zero: "TQ==" gives 0x4D0000 and passes, "TR=="
    // gives 0x4D1000 and is refused, although both would decode to "M".
    if ((pad == 1 && (v & 0xFF) != 0) || (pad == 2 && (v & 0xFFFF) != 0)) return false;
  }
  *bytes = std::move(out);
  return true;
}

// --- text streams ---

bool IsTextCharacter(char16_t c) {
  if (c == u'\t' || c == u'\r' || c == u'\n') return true;
  // Control characters, including DEL and U+0080 to U+009F, make the stream count as binary, so it
  // is written as base64.
  return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F);
}

// The bytes as UTF-8 when they are text in the ANSI code page.
bool AnsiTextAsUtf8(const std::string& bytes, std::string* utf8) {
  const std::u16string wide = Utf16FromAnsi(bytes);
  for (char16_t c : wide) {
    if (!IsTextCharacter(c)) return false;
  }
  // If the bytes do not survive the round trip, the text form would lose data, and the stream has
  // to go out as base64.
  if (AnsiFromUtf16(wide) != bytes) return false;
  *utf8 = Utf8FromUtf16(wide);
  return true;
}

// --- writer ---

void WriteStringArray(const std::vector<std::string>& items, std::string* out) {
  *out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) *out += ", ";
    *out += JsonQuote(items[i]);
  }
  *out += ']';
}

// `indent` is that of the line holding the opening brace; entries get two spaces more. They come
// out in name order, as the map keeps them, whatever the order of insertion.
void WriteStreams(const std::map<std::string, std::string>& streams, const std::string& indent,
                  std::string* out) {
  if (streams.empty()) {
    *out += "{}";
    return;
  }
  *out += "{\n";
  // Counts the entries written, so that the last one gets no comma.
  std::size_t n = 0;
  for (const auto& [name, bytes] : streams) {
    *out += indent + "  " + JsonQuote(name) + ": ";
    std::string utf8;
    if (AnsiTextAsUtf8(bytes, &utf8)) {
      *out += JsonQuote(utf8);
    } else {
      *out += "{\"base64\": \"" + EncodeBase64(bytes) + "\"}";
    }
    *out += ++n < streams.size() ? ",\n" : "\n";
  }
  *out += indent + "}";
}

// --- reader ---

class Reader {
 public:
  // Keeps the caller's pointer, which must not be null and must outlive the reader, since Fail
  // writes through it.
  explicit Reader(std::string* error) : error_(error) {}

  // Returns false so that a check can report and leave in one statement. The line number is taken
  // from `value`, so pass the node at fault rather than its parent where there is one.
  bool Fail(const JsonValue& value, const std::string& field, const std::string& what) {
    *error_ = "line " + std::to_string(value.line) + ": " + field + ": " + what;
    return false;
  }

  // The object's members must be exactly `names`.
  bool Members(const JsonValue& value, const std::string& field,
               std::initializer_list<const char*> names) {
    // Once this has returned true, Find gives a non-null result for the listed names, which is why
    // the callers dereference it without a test.
    if (value.kind != JsonValue::Kind::kObject) return Fail(value, field, "expected an object");
    for (const auto& [key, member] : value.members) {
      bool known = false;
      for (const char* name : names) known = known || key == name;
      if (!known) return Fail(member, Join(field, key), "unknown field");
    }
    for (const char* name : names) {
      if (value.Find(name) == nullptr) return Fail(value, Join(field, name), "missing");
    }
    return true;
  }

  bool String(const JsonValue& value, const std::string& field, bool allow_empty,
              std::string* out) {
    if (value.kind != JsonValue::Kind::kString) return Fail(value, field, "expected a string");
    if (!allow_empty && value.text.empty()) return Fail(value, field, "must not be empty");
    if (auto problem = StoreNameProblem(value.text)) return Fail(value, field, *problem);
    *out = value.text;
    return true;
  }

  bool Array(const JsonValue& value, const std::string& field) {
    if (value.kind != JsonValue::Kind::kArray) return Fail(value, field, "expected an array");
    if (value.items.size() > kMaxStoreListSize) {
      return Fail(value, field, "more than " + std::to_string(kMaxStoreListSize) + " entries");
    }
    return true;
  }

  // Appends to *content as it goes, so a failure leaves the directions read so far in it;
  // StoreContentFromJson therefore passes a local object.
  bool Content(const JsonValue& root, StoreContent* content) {
    if (!Members(root, "(top)", {"format", "version", "directions"})) return false;
    const JsonValue& format = *root.Find("format");
    if (format.kind != JsonValue::Kind::kString || format.text != kFormatName) {
      return Fail(format, "format", std::string("expected \"") + kFormatName + "\"");
    }
    const JsonValue& version = *root.Find("version");
    // An empty result compares unequal to the number, so a version that is no integer is refused
    // here too.
    if (version.Integer() != kFormatVersion) {
      return Fail(version, "version", "expected " + std::to_string(kFormatVersion));
    }
    const JsonValue& directions = *root.Find("directions");
    if (!Array(directions, "directions")) return false;
    std::set<std::int64_t> dir_ids;
    for (std::size_t d = 0; d < directions.items.size(); ++d) {
      const JsonValue& item = directions.items[d];
      const std::string field = "directions[" + std::to_string(d) + "]";
      StoreDirection direction;
      if (!Members(item, field, {"dir_id", "name", "folder", "templates"})) return false;
      const JsonValue& dir_id = *item.Find("dir_id");
      const auto id = dir_id.Integer();
      // Tested on the wide value, before the cast below: 2147483648 is refused instead of changing
      // its value.
      if (!id || *id < 1 || *id > std::numeric_limits<std::int32_t>::max()) {
        return Fail(dir_id, field + ".dir_id", "expected an integer from 1 to 2147483647");
      }
      if (!dir_ids.insert(*id).second) {
        return Fail(dir_id, field + ".dir_id", "another direction has the same dir_id");
      }
      direction.dir_id = static_cast<std::int32_t>(*id);
      if (!String(*item.Find("name"), field + ".name", false, &direction.name)) return false;
      const JsonValue& folder = *item.Find("folder");
      if (!String(folder, field + ".folder", false, &direction.folder)) return false;
      // The name becomes one component of a path below the data folder; a separator or a dot name
      // would lead to another place.
      if (direction.folder.find_first_of("\\/") != std::string::npos || direction.folder == "." ||
          direction.folder == "..") {
        return Fail(folder, field + ".folder", "must be one folder name");
      }
      if (!Templates(*item.Find("templates"), field + ".templates", &direction.templates)) {
        return false;
      }
      content->directions.push_back(std::move(direction));
    }
    return true;
  }

 private:
  static std::string Join(const std::string& field, const std::string& key) {
    // Top-level fields are named bare, as in "version"; deeper ones get their path, as in
    // "directions[0].name".
    return field == "(top)" ? key : field + "." + key;
  }

  bool Templates(const JsonValue& list, const std::string& field,
                 std::vector<StoreTemplate>* templates) {
    if (!Array(list, field)) return false;
    for (std::size_t t = 0; t < list.items.size(); ++t) {
      const JsonValue& item = list.items[t];
      const std::string at = field + "[" + std::to_string(t) + "]";
      // Joins the list only when its name, dictionaries and streams have all been accepted.
      StoreTemplate made;
      if (!Members(item, at, {"name", "dictionaries", "streams"})) return false;
      if (!String(*item.Find("name"), at + ".name", false, &made.name)) return false;
      const JsonValue& dictionaries = *item.Find("dictionaries");
      if (!Array(dictionaries, at + ".dictionaries")) return false;
      for (std::size_t k = 0; k < dictionaries.items.size(); ++k) {
        std::string name;
        if (!String(dictionaries.items[k], at + ".dictionaries[" + std::to_string(k) + "]", false,
                    &name)) {
          return false;
        }
        made.dictionaries.push_back(std::move(name));
      }
      if (!Streams(*item.Find("streams"), at + ".streams", &made.streams)) return false;
      templates->push_back(std::move(made));
    }
    return true;
  }

  bool Streams(const JsonValue& object, const std::string& field,
               std::map<std::string, std::string>* streams) {
    if (object.kind != JsonValue::Kind::kObject) return Fail(object, field, "expected an object");
    for (const auto& [name, value] : object.members) {
      const std::string at = field + "." + name;
      if (name.empty()) return Fail(value, field, "a stream name must not be empty");
      if (auto problem = StoreNameProblem(name)) return Fail(value, at, *problem);
      std::string bytes;
      if (value.kind == JsonValue::Kind::kString) {
        bytes = AnsiFromUtf8(value.text);
        // Converting back reveals a character that the code page lacks, which would otherwise be
        // stored as something else.
        if (Utf8FromAnsi(bytes) != value.text) {
          return Fail(value, at, "a character that the ANSI code page cannot hold");
        }
      } else if (value.kind == JsonValue::Kind::kObject) {
        if (!Members(value, at, {"base64"})) return false;
        const JsonValue& encoded = *value.Find("base64");
        if (encoded.kind != JsonValue::Kind::kString || !DecodeBase64(encoded.text, &bytes)) {
          return Fail(encoded, at + ".base64", "expected canonical base64 text");
        }
      } else {
        return Fail(value, at, "expected a string or {\"base64\": ...}");
      }
      // The limit applies to the decoded bytes, not to the base64 text, which is about a third
      // longer.
      if (bytes.size() > kMaxStreamBytes) return Fail(value, at, "stream too large");
      (*streams)[name] = std::move(bytes);
    }
    return true;
  }

  std::string* error_;
};

}  // namespace

// StoreDigest hashes this text, so a change to the spacing, the field order or the version number
// changes the digests, and a marker written before the change no longer matches its store.
std::string StoreContentToJson(const StoreContent& content) {
  std::string out = "{\n";
  out += "  \"format\": " + JsonQuote(kFormatName) + ",\n";
  out += "  \"version\": " + std::to_string(kFormatVersion) + ",\n";
  if (content.directions.empty()) {
    out += "  \"directions\": []\n}\n";
    return out;
  }
  out += "  \"directions\": [\n";
  for (std::size_t d = 0; d < content.directions.size(); ++d) {
    const StoreDirection& direction = content.directions[d];
    out += "    {\n";
    out += "      \"dir_id\": " + std::to_string(direction.dir_id) + ",\n";
    out += "      \"name\": " + JsonQuote(direction.name) + ",\n";
    out += "      \"folder\": " + JsonQuote(direction.folder) + ",\n";
    if (direction.templates.empty()) {
      out += "      \"templates\": []\n";
    } else {
      out += "      \"templates\": [\n";
      for (std::size_t t = 0; t < direction.templates.size(); ++t) {
        const StoreTemplate& item = direction.templates[t];
        out += "        {\n";
        out += "          \"name\": " + JsonQuote(item.name) + ",\n";
        out += "          \"dictionaries\": ";
        WriteStringArray(item.dictionaries, &out);
        out += ",\n          \"streams\": ";
        WriteStreams(item.streams, "          ", &out);
        out += "\n        }";
        // JSON allows no comma after the last element, so the separator depends on whether another
        // one follows.
        out += t + 1 < direction.templates.size() ? ",\n" : "\n";
      }
      out += "      ]\n";
    }
    out += "    }";
    out += d + 1 < content.directions.size() ? ",\n" : "\n";
  }
  out += "  ]\n}\n";
  return out;
}

bool StoreContentFromJson(std::string_view json, StoreContent* content, std::string* error) {
  JsonValue root;
  if (!ParseJson(json, &root, error)) return false;
  // Read into a local object, so that the caller's content is replaced only when the whole text
  // has been accepted.
  StoreContent read;
  if (!Reader(error).Content(root, &read)) return false;
  *content = std::move(read);
  return true;
}
