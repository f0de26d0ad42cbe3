// A small strict JSON reader (RFC 8259) for the translation document's
// files: the whole text becomes a tree of values. Strings are UTF-8 with
// their escapes resolved; ill-formed UTF-8 and unpaired surrogates are
// refused. Nesting is limited, so that hostile input cannot exhaust the
// stack.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct JsonMember;

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  std::string text;  // a string's UTF-8, or a number as written
  std::vector<JsonValue> items;                            // kArray
  std::vector<JsonMember> members;  // kObject, in text order
  std::size_t offset = 0;           // where the value begins
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

constexpr int kMaxJsonDepth = 64;

// False with "offset N: what" in *error when `json` is not one JSON value
// (surrounded by optional white space).
bool ReadJsonValue(std::string_view json, JsonValue* value, std::string* error);

// The name of a kind for messages: "a string", "an object", ...
const char* JsonKindName(JsonValue::Kind kind);
