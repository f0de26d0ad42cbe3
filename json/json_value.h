// JSON text read with nlohmann's parser into a small tree that remembers the
// line each value starts on, so that the schema checks of the program's and
// the translation document's files can name it in their messages ("line N:
// what"). Objects keep their members in file order and refuse a name that
// appears twice; strings are UTF-8 (ill-formed UTF-8 is refused); a UTF-8
// byte-order mark before the value is skipped; nesting is limited so that
// hostile input cannot exhaust the stack. Nothing here throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vxjson {

struct JsonMember;

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };

  Kind kind = Kind::kNull;
  int line = 1;
  bool boolean = false;
  std::string text;                 // the string's UTF-8 content, or the number as written
  std::vector<JsonValue> items;     // kArray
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
// On failure returns false, leaves *value as it was and sets *error to
// "line N: what".
bool ParseJson(std::string_view text, JsonValue* value, std::string* error);

// The name of a kind for messages: "a string", "an object", ...
const char* JsonKindName(JsonValue::Kind kind);

// Nesting deeper than this is refused.
inline constexpr int kMaxJsonDepth = 64;

}  // namespace vxjson
