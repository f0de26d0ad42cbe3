/*
 * Turns JSON text into a tree of values by recursive descent, in one forward pass. ReadJsonValue
 * runs a Reader over the text, and ReadValue looks at one byte to choose the function for that
 * kind of value; objects and arrays call back into it for their contents. The functions share one
 * position and move it past what they consume, so each starts where the previous one stopped. A
 * failure records a message with the current offset and returns false through all the callers.
 */
#include "template_store/translation_document_json_reader.h"

#include <cstdint>

namespace {

// Holds only a view, so the text must outlive the reader; the values it fills own copies. Nothing
// resets the position, so one reader serves one text.
class Reader {
 public:
  explicit Reader(std::string_view json) : json_(json) {}

  bool ReadDocument(JsonValue* value) {
    SkipSpace();
    if (!ReadValue(value, 0)) return false;
    SkipSpace();
    if (pos_ != json_.size()) return Fail("text after the value");
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  // Reports pos_ as it stands, so code that wants the message to name an earlier byte moves pos_
  // back first.
  bool Fail(const char* what) {
    error_ = "offset " + std::to_string(pos_) + ": " + what;
    return false;
  }

  void SkipSpace() {
    while (pos_ < json_.size() && (json_[pos_] == ' ' || json_[pos_] == '\t' ||
                                   json_[pos_] == '\n' || json_[pos_] == '\r')) {
      ++pos_;
    }
  }

  // substr stops at the end of the text, so a cut-off "tru" compares unequal. Letters after a
  // match are left to the caller: "trueish" stops before "ish", which is then refused.
  bool Literal(std::string_view word) {
    if (json_.substr(pos_, word.size()) != word) return Fail("unknown literal");
    pos_ += word.size();
    return true;
  }

  // depth counts the containers around this value, and only an object or array adds one. The
  // outermost value starts at 0, so 64 nested containers are read and the 65th is refused.
  bool ReadValue(JsonValue* value, int depth) {
    if (pos_ >= json_.size()) return Fail("a value is missing");
    value->offset = pos_;
    switch (json_[pos_]) {
      case '{':
        return ReadObject(value, depth + 1);
      case '[':
        return ReadArray(value, depth + 1);
      case '"':
        value->kind = JsonValue::Kind::kString;
        return ReadString(&value->text);
      case 't':
        value->kind = JsonValue::Kind::kBool;
        value->boolean = true;
        return Literal("true");
      case 'f':
        value->kind = JsonValue::Kind::kBool;
        value->boolean = false;
        return Literal("false");
      case 'n':
        value->kind = JsonValue::Kind::kNull;
        return Literal("null");
      // Any other byte is tried as a number, so a stray ']' or 'x' ends in "a value is expected".
      default:
        value->kind = JsonValue::Kind::kNumber;
        return ReadNumber(&value->text);
    }
  }

  // A repeated name is not refused here: both members are kept in text order, and a caller that
  // forbids repeats has to look for them.
  bool ReadObject(JsonValue* value, int depth) {
    if (depth > kMaxJsonDepth) return Fail("nested too deeply");
    value->kind = JsonValue::Kind::kObject;
    ++pos_;  // '{'
    SkipSpace();
    // The empty object is settled before the loop because the loop demands a name. For the same
    // reason a comma directly before '}' is an error.
    if (pos_ < json_.size() && json_[pos_] == '}') {
      ++pos_;
      return true;
    }
    for (;;) {
      SkipSpace();
      if (pos_ >= json_.size() || json_[pos_] != '"') return Fail("a member name is expected");
      JsonMember member;
      if (!ReadString(&member.name)) return false;
      SkipSpace();
      if (pos_ >= json_.size() || json_[pos_] != ':') return Fail("':' is expected");
      ++pos_;
      SkipSpace();
      if (!ReadValue(&member.value, depth)) return false;
      value->members.push_back(std::move(member));
      SkipSpace();
      if (pos_ < json_.size() && json_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < json_.size() && json_[pos_] == '}') {
        ++pos_;
        return true;
      }
      return Fail("',' or '}' is expected");
    }
  }

  // Works as ReadObject does. After a comma another item is required, so "[1,]" fails at the ']'.
  bool ReadArray(JsonValue* value, int depth) {
    if (depth > kMaxJsonDepth) return Fail("nested too deeply");
    value->kind = JsonValue::Kind::kArray;
    ++pos_;  // '['
    SkipSpace();
    if (pos_ < json_.size() && json_[pos_] == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      SkipSpace();
      JsonValue item;
      if (!ReadValue(&item, depth)) return false;
      value->items.push_back(std::move(item));
      SkipSpace();
      if (pos_ < json_.size() && json_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < json_.size() && json_[pos_] == ']') {
        ++pos_;
        return true;
      }
      return Fail("',' or ']' is expected");
    }
  }

  // Checks the number's grammar but keeps its text, so no precision or range is lost by converting
  // it.
  bool ReadNumber(std::string* text) {
    const std::size_t start = pos_;
    auto digits = [&] {
      const std::size_t first = pos_;
      while (pos_ < json_.size() && json_[pos_] >= '0' && json_[pos_] <= '9') ++pos_;
      return pos_ > first;
    };
    if (pos_ < json_.size() && json_[pos_] == '-') ++pos_;
    // A leading zero stands alone: "012" gives "0" and leaves "12", which the caller refuses.
    if (pos_ < json_.size() && json_[pos_] == '0') {
      ++pos_;
    } else if (!digits()) {
      // Goes back so that a lone "-" is reported where the value begins, not after the sign.
      pos_ = start;
      return Fail("a value is expected");
    }
    if (pos_ < json_.size() && json_[pos_] == '.') {
      ++pos_;
      if (!digits()) return Fail("digits are expected");
    }
    if (pos_ < json_.size() && (json_[pos_] == 'e' || json_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < json_.size() && (json_[pos_] == '+' || json_[pos_] == '-')) ++pos_;
      if (!digits()) return Fail("digits are expected");
    }
    *text = std::string(json_.substr(start, pos_ - start));
    return true;
  }

  bool ReadHex4(std::uint32_t* unit) {
    // pos_ never exceeds the size, so this unsigned subtraction cannot wrap.
    if (json_.size() - pos_ < 4) return Fail("four hex digits are expected");
    *unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = json_[pos_++];
      std::uint32_t digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return Fail("four hex digits are expected");
      *unit = *unit * 16 + digit;
    }
    return true;
  }

  // Takes a code point that ReadEscape has already cleared of surrogates. U+0416 falls in the
  // two-byte range: 0xC0 | 0x10 and 0x80 | 0x16 give D0 96.
  static void AppendUtf8(std::uint32_t code, std::string* out) {
    if (code < 0x80) {
      out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (code >> 6)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (code >> 12)));
      out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (code >> 18)));
      out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  bool ReadEscape(std::string* out) {
    if (pos_ >= json_.size()) return Fail("the string is not closed");
    const char c = json_[pos_++];
    switch (c) {
      case '"': out->push_back('"'); return true;
      case '\\': out->push_back('\\'); return true;
      case '/': out->push_back('/'); return true;
      case 'b': out->push_back('\b'); return true;
      case 'f': out->push_back('\f'); return true;
      case 'n': out->push_back('\n'); return true;
      case 'r': out->push_back('\r'); return true;
      case 't': out->push_back('\t'); return true;
      case 'u': break;
      // Steps back so that the offset names the character after the backslash.
      default: --pos_; return Fail("unknown escape");
    }
    std::uint32_t unit = 0;
    if (!ReadHex4(&unit)) return false;
    // A low surrogate is valid only as the second half of a pair, which is consumed below together
    // with its high half.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return Fail("unpaired surrogate");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      std::uint32_t low = 0;
      if (json_.substr(pos_, 2) != "\\u") return Fail("unpaired surrogate");
      pos_ += 2;
      if (!ReadHex4(&low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return Fail("unpaired surrogate");
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(unit, out);
    return true;
  }

  // One well-formed UTF-8 sequence starting at pos_ (whose byte is >= 0x80).
  bool ReadUtf8Sequence(std::string* out) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(json_[at]); };
    const unsigned char lead = byte(pos_);
    std::size_t length;
    std::uint32_t code;
    // C0 and C1 could only begin overlong two-byte forms, and F5 upward would lie beyond U+10FFFF,
    // so none of them is a lead byte. That is why the overlong test below skips length 2.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
    else return Fail("ill-formed UTF-8");
    if (json_.size() - pos_ < length) return Fail("ill-formed UTF-8");
    for (std::size_t i = 1; i < length; ++i) {
      if ((byte(pos_ + i) & 0xC0) != 0x80) return Fail("ill-formed UTF-8");
      code = (code << 6) | (byte(pos_ + i) & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, ED A0 80 to the
    // surrogate D800, and F4 90 80 80 to 0x110000.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return Fail("ill-formed UTF-8");
    }
    out->append(json_.substr(pos_, length));
    pos_ += length;
    return true;
  }

  bool ReadString(std::string* out) {
    ++pos_;  // '"'
    out->clear();
    for (;;) {
      if (pos_ >= json_.size()) return Fail("the string is not closed");
      const unsigned char c = static_cast<unsigned char>(json_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c == '\\') {
        ++pos_;
        if (!ReadEscape(out)) return false;
      } else if (c < 0x20) {
        return Fail("control character in a string");
      } else if (c < 0x80) {
        out->push_back(static_cast<char>(c));
        ++pos_;
      } else if (!ReadUtf8Sequence(out)) {
        return false;
      }
    }
  }

  std::string_view json_;
  // Stays between 0 and json_.size(); every step forward follows a bounds check or a match.
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

// Reads into a local tree, so a failure leaves *value untouched. error may be null when the
// message is not wanted.
bool ReadJsonValue(std::string_view json, JsonValue* value, std::string* error) {
  Reader reader(json);
  JsonValue read;
  if (!reader.ReadDocument(&read)) {
    if (error != nullptr) *error = reader.error();
    return false;
  }
  *value = std::move(read);
  return true;
}

// The article is part of the name, so it fits straight into a sentence. The last return covers a
// value outside the enumerators.
const char* JsonKindName(JsonValue::Kind kind) {
  switch (kind) {
    case JsonValue::Kind::kNull: return "null";
    case JsonValue::Kind::kBool: return "a boolean";
    case JsonValue::Kind::kNumber: return "a number";
    case JsonValue::Kind::kString: return "a string";
    case JsonValue::Kind::kArray: return "an array";
    case JsonValue::Kind::kObject: return "an object";
  }
  return "a value";
}
