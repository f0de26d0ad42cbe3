/*
 * Reads one JSON text into a tree of JsonValue nodes by recursive descent. ParseJson runs a Parser
 * over the text; it picks the kind of each value by its first character and calls itself for array
 * items and object members. The steps share one position and one line count. A step that fails
 * records a message and returns false, its callers pass that up, and ParseDocument adds the line
 * number. Numbers stay text until Integer is called.
 */
#include "tools/vorlex_tmpl/json/json_value.h"

#include <charconv>
#include <utility>

#include "tools/vorlex_tmpl/json/json_text.h"

namespace cli_json {
namespace {

// Serves a single document, since the position and line are not reset. It keeps only a view, so
// the text must outlive it.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool ParseDocument(JsonValue* value, std::string* error) {
    SkipSpace();
    if (!ParseValue(value, 0)) return Fail(error);
    SkipSpace();
    // Space may follow the value but nothing else: "{} {}" fails here.
    if (at_ != text_.size()) {
      message_ = "text after the end of the value";
      return Fail(error);
    }
    return true;
  }

 private:
  bool Fail(std::string* error) const {
    *error = "line " + std::to_string(line_) + ": " + message_;
    return false;
  }
  bool Error(const char* message) {
    message_ = message;
    return false;
  }
  bool AtEnd() const { return at_ >= text_.size(); }
  // The '\0' at the end matches no token, so callers can test for digits or brackets without an
  // end check. A real NUL byte looks the same, which is why ParseValue asks AtEnd() as well.
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }

  // The only place that counts lines. That is enough because a raw newline inside a string is an
  // error. CR LF counts once, a lone CR not at all.
  void SkipSpace() {
    while (!AtEnd()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        return;
      }
      ++at_;
    }
  }

  bool Literal(std::string_view word) {
    // substr stops at the end of the text, so a cut-off "tru" simply compares unequal. For "truex"
    // the x is left for the caller to refuse.
    if (text_.substr(at_, word.size()) != word) return Error("unknown word");
    at_ += word.size();
    return true;
  }

  bool ParseValue(JsonValue* value, int depth) {
    // Bounds the recursion, and so the stack use, for deeply nested input. The outermost value has
    // depth 0, and kMaxJsonDepth itself is still accepted.
    if (depth > kMaxJsonDepth) return Error("values nested too deeply");
    // Taken before the value is read, so an object that spans several lines carries the line of
    // its opening brace.
    value->line = line_;
    switch (Peek()) {
      case '{':
        return ParseObject(value, depth);
      case '[':
        return ParseArray(value, depth);
      case '"':
        value->kind = JsonValue::Kind::kString;
        return ParseString(&value->text);
      case 't':
        value->kind = JsonValue::Kind::kBool;
        value->boolean = true;
        return Literal("true");
      case 'f':
        value->kind = JsonValue::Kind::kBool;
        return Literal("false");
      case 'n':
        value->kind = JsonValue::Kind::kNull;
        return Literal("null");
      case '\0':
        if (AtEnd()) return Error("unexpected end of the text");
        return Error("unexpected character");
      default:
        return ParseNumber(value);
    }
  }

  bool ParseNumber(JsonValue* value) {
    const std::size_t start = at_;
    if (Peek() == '-') ++at_;
    // A leading zero stands alone: in "012" the number ends after the 0, and the caller then
    // refuses the 1.
    if (Peek() == '0') {
      ++at_;
    } else if (Peek() >= '1' && Peek() <= '9') {
      while (Peek() >= '0' && Peek() <= '9') ++at_;
    } else {
      return Error("unexpected character");
    }
    if (Peek() == '.') {
      ++at_;
      if (!(Peek() >= '0' && Peek() <= '9')) return Error("a digit must follow the point");
      while (Peek() >= '0' && Peek() <= '9') ++at_;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (Peek() == '+' || Peek() == '-') ++at_;
      if (!(Peek() >= '0' && Peek() <= '9')) return Error("a digit must follow the exponent");
      while (Peek() >= '0' && Peek() <= '9') ++at_;
    }
    value->kind = JsonValue::Kind::kNumber;
    // Kept as written, so 3 and 3.0 stay distinct and long numbers lose no digits.
    value->text = std::string(text_.substr(start, at_ - start));
    return true;
  }

  // Expects a code point up to 0x10FFFF that is no surrogate, which ParseString ensures. U+20AC
  // takes the three-byte branch and gives E2 82 AC.
  static void AppendUtf8(char32_t c, std::string* out) {
    if (c < 0x80) {
      *out += static_cast<char>(c);
    } else if (c < 0x800) {
      *out += static_cast<char>(0xC0 | (c >> 6));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *out += static_cast<char>(0xE0 | (c >> 12));
      *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (c >> 18));
      *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  bool Hex4(char32_t* value) {
    // Checked once here, so the loop can read four characters without testing for the end.
    if (at_ + 4 > text_.size()) return Error("a \\u escape needs four hex digits");
    *value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return Error("a \\u escape needs four hex digits");
      }
      *value = *value * 16 + static_cast<char32_t>(digit);
    }
    return true;
  }

  // The character a one-letter escape stands for; '\0' for 'u' and unknown
  // letters.
  static char SimpleEscape(char letter) {
    constexpr char kPairs[][2] = {{'"', '"'}, {'\\', '\\'}, {'/', '/'},  {'b', '\b'},
                                  {'f', '\f'}, {'n', '\n'},   {'r', '\r'}, {'t', '\t'}};
    for (const auto& pair : kPairs) {
      if (pair[0] == letter) return pair[1];
    }
    return '\0';
  }

  // One well-formed UTF-8 sequence copied from the text.
  bool CopyUtf8(std::string* out) {
    const std::size_t length = Utf8SequenceLength(text_.substr(at_));
    if (length == 0) return Error("text that is not UTF-8");
    out->append(text_.substr(at_, length));
    at_ += length;
    return true;
  }

  // Must be called with the position on the opening quote. On success the position is just past
  // the closing one and *out holds decoded UTF-8.
  bool ParseString(std::string* out) {
    ++at_;  // the opening quote
    out->clear();
    for (;;) {
      if (AtEnd()) return Error("a string is not closed");
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return Error("a control character in a string (write it as an escape)");
      if (c >= 0x80) {
        if (!CopyUtf8(out)) return false;
        continue;
      }
      ++at_;
      if (c != '\\') {
        *out += static_cast<char>(c);
        continue;
      }
      if (AtEnd()) return Error("a string is not closed");
      const char escape = text_[at_++];
      if (const char simple = SimpleEscape(escape); simple != '\0') {
        *out += simple;
        continue;
      }
      // SimpleEscape gives '\0' for 'u' as well as for unknown letters; this line tells them
      // apart.
      if (escape != 'u') return Error("an unknown escape in a string");
      char32_t unit;
      if (!Hex4(&unit)) return false;
      if (unit >= 0xDC00 && unit <= 0xDFFF) return Error("an unpaired surrogate escape");
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        char32_t low;
        if (text_.substr(at_, 2) != "\\u") return Error("an unpaired surrogate escape");
        at_ += 2;
        if (!Hex4(&low)) return false;
        if (low < 0xDC00 || low > 0xDFFF) return Error("an unpaired surrogate escape");
        // Joins a surrogate pair, ten bits from each half: D83D and DE00 give 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      }
      AppendUtf8(unit, out);
    }
  }

  bool ParseArray(JsonValue* value, int depth) {
    value->kind = JsonValue::Kind::kArray;
    ++at_;
    SkipSpace();
    if (Peek() == ']') {
      ++at_;
      return true;
    }
    for (;;) {
      SkipSpace();
      JsonValue item;
      // A comma always leads back here, so "[1,]" fails: the ']' is not the start of a value.
      if (!ParseValue(&item, depth + 1)) return false;
      value->items.push_back(std::move(item));
      SkipSpace();
      if (Peek() == ',') {
        ++at_;
        continue;
      }
      if (Peek() == ']') {
        ++at_;
        return true;
      }
      return Error("expected ',' or ']'");
    }
  }

  bool ParseObject(JsonValue* value, int depth) {
    value->kind = JsonValue::Kind::kObject;
    ++at_;
    SkipSpace();
    if (Peek() == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      SkipSpace();
      if (Peek() != '"') return Error("expected a member name in quotes");
      std::string key;
      if (!ParseString(&key)) return false;
      if (value->Find(key) != nullptr) return Error("a member name that appears twice");
      SkipSpace();
      if (Peek() != ':') return Error("expected ':'");
      ++at_;
      SkipSpace();
      JsonValue member;
      if (!ParseValue(&member, depth + 1)) return false;
      value->members.push_back(JsonMember{std::move(key), std::move(member)});
      SkipSpace();
      if (Peek() == ',') {
        ++at_;
        continue;
      }
      if (Peek() == '}') {
        ++at_;
        return true;
      }
      return Error("expected ',' or '}'");
    }
  }

  std::string_view text_;
  // Never passes the end of text_, which the substr calls rely on, as they would throw beyond it.
  std::size_t at_ = 0;
  int line_ = 1;
  // Points at string literals only, so it needs no storage of its own.
  const char* message_ = "";
};

}  // namespace

// A linear search that gives nullptr when the name is absent. The pointer refers into members and
// is valid only while that list is unchanged.
const JsonValue* JsonValue::Find(std::string_view key) const {
  for (const JsonMember& member : members) {
    if (member.key == key) return &member.value;
  }
  return nullptr;
}

std::optional<std::int64_t> JsonValue::Integer() const {
  if (kind != Kind::kNumber) return std::nullopt;
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed: "3.0" and "1e3" stop early and give nullopt, and
  // 9223372036854775808 is out of range by one.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool ParseJson(std::string_view text, JsonValue* value, std::string* error) {
  // Parsed into a local value first, so *value stays as it was when the text is refused.
  JsonValue parsed;
  if (!Parser(text).ParseDocument(&parsed, error)) return false;
  *value = std::move(parsed);
  return true;
}

}  // namespace cli_json
