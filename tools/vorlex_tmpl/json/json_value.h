// A small JSON reader and the value tree it produces. Numbers are kept as
// written (text) and read as integers on demand; objects keep their members
// in file order and refuse duplicate keys; every value remembers the line it
// starts on, so that callers can name it in messages. Strings are UTF-8;
// input that is not well-formed UTF-8 is refused.
//
// The names live in namespace cli_json: the translation document library
// has a JSON reader of its own, and one program links both.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli_json {

struct JsonMember;

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };

  Kind kind = Kind::kNull;
  int line = 1;
  bool boolean = false;
  std::string text;              // the string's UTF-8 content, or the number as written
  std::vector<JsonValue> items;  // kArray
  std::vector<JsonMember> members;  // kObject, in file order

  // The member named `key`, or null.
  const JsonValue* Find(std::string_view key) const;
  // The number as a signed 64-bit integer; nullopt when it is not an
  // integer (fraction, exponent) or out of range.
  std::optional<std::int64_t> Integer() const;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

// Parses the whole of `text` (one value, surrounded by white space only).
// On failure returns false and sets *error to "line N: what".
bool ParseJson(std::string_view text, JsonValue* value, std::string* error);

// Nesting deeper than this is refused.
inline constexpr int kMaxJsonDepth = 64;

}  // namespace cli_json
