#include "json/json_value.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

namespace vxjson {
namespace {

// A character iterator that records how far the parser has read, so that
// the tree builder knows the line of each value when its event arrives.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}

  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    ++at_;
    *furthest_ = std::max(*furthest_, at_);
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  const char** furthest_;
};

// Line 1 + the line ends before `offset`, counted forward from the last call.
class LineCounter {
 public:
  explicit LineCounter(std::string_view text) : text_(text) {}
  int LineBefore(std::size_t offset) {
    offset = std::min(offset, text_.size());
    for (; counted_ < offset; ++counted_) {
      if (text_[counted_] == '\n') ++line_;
    }
    return line_;
  }

 private:
  std::string_view text_;
  std::size_t counted_ = 0;
  int line_ = 1;
};

// nlohmann's message without its "[json.exception...] parse error at line
// L, column C: " prefix (the line is given separately) and without the
// echo of the last token, which may hold any bytes of the input.
std::string ParseErrorText(const std::string& what) {
  std::string text = what;
  if (const std::size_t column = text.find("column "); column != std::string::npos) {
    if (const std::size_t colon = text.find(": ", column); colon != std::string::npos) {
      text.erase(0, colon + 2);
    }
  } else if (const std::size_t bracket = text.find("] "); bracket != std::string::npos) {
    text.erase(0, bracket + 2);
  }
  constexpr std::string_view kLastRead = "; last read: '";
  if (const std::size_t echo = text.find(kLastRead); echo != std::string::npos) {
    const std::size_t expected = text.rfind("'; expected ");
    text.erase(echo, expected != std::string::npos && expected >= echo + kLastRead.size()
                         ? expected + 1 - echo
                         : std::string::npos);
  }
  return text;
}

// Builds the tree from nlohmann's SAX events.
class TreeBuilder {
 public:
  using Json = nlohmann::json;

  TreeBuilder(std::string_view text, const char** furthest)
      : text_(text), furthest_(furthest), lines_(text) {}

  bool null() { return Add(Make(JsonValue::Kind::kNull)); }
  bool boolean(bool value) {
    JsonValue made = Make(JsonValue::Kind::kBool);
    made.boolean = value;
    return Add(std::move(made));
  }
  bool number_integer(Json::number_integer_t value) { return Number(std::to_string(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return Number(std::to_string(value)); }
  bool number_float(Json::number_float_t, const Json::string_t& written) {
    return Number(written);
  }
  bool string(Json::string_t& value) {
    JsonValue made = Make(JsonValue::Kind::kString);
    made.text = std::move(value);
    return Add(std::move(made));
  }
  bool binary(Json::binary_t&) { return Refuse("binary values are not JSON"); }

  bool start_object(std::size_t) { return Open(JsonValue::Kind::kObject); }
  bool key(Json::string_t& name) {
    Frame& frame = open_.back();
    for (const JsonMember& member : frame.value.members) {
      if (member.key == name) return Refuse("a member name that appears twice");
    }
    frame.key = std::move(name);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(JsonValue::Kind::kArray); }
  bool end_array() { return Close(); }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    // `position` counts the characters read, the one in error included.
    error_ = "line " + std::to_string(LineAt(position > 0 ? position - 1 : 0)) + ": " +
             ParseErrorText(ex.what());
    return false;
  }

  JsonValue& root() { return root_; }
  const std::string& error() const { return error_; }

 private:
  struct Frame {
    JsonValue value;
    std::string key;  // the name of the member whose value comes next
  };

  int LineAt(std::size_t offset) {
    // Line ends are counted forward only; an error offset can lie behind the
    // last value's, so it is counted afresh.
    return LineCounter(text_).LineBefore(offset);
  }

  // The value of the event just read starts on the line of the character
  // read last but one: the parser reads one character past a number.
  JsonValue Make(JsonValue::Kind kind) {
    JsonValue made;
    made.kind = kind;
    const std::size_t read = static_cast<std::size_t>(*furthest_ - text_.data());
    made.line = lines_.LineBefore(read > 0 ? read - 1 : 0);
    return made;
  }
  bool Number(const std::string& written) {
    JsonValue made = Make(JsonValue::Kind::kNumber);
    made.text = written;
    return Add(std::move(made));
  }
  bool Refuse(const std::string& what) {
    const std::size_t read = static_cast<std::size_t>(*furthest_ - text_.data());
    error_ = "line " + std::to_string(LineAt(read > 0 ? read - 1 : 0)) + ": " + what;
    return false;
  }
  bool Open(JsonValue::Kind kind) {
    if (open_.size() > static_cast<std::size_t>(kMaxJsonDepth)) {
      return Refuse("values nested too deeply");
    }
    open_.push_back(Frame{Make(kind), {}});
    return true;
  }
  bool Close() {
    JsonValue done = std::move(open_.back().value);
    open_.pop_back();
    return Add(std::move(done));
  }
  bool Add(JsonValue value) {
    if (open_.empty()) {
      root_ = std::move(value);
    } else if (Frame& parent = open_.back(); parent.value.kind == JsonValue::Kind::kArray) {
      parent.value.items.push_back(std::move(value));
    } else {
      parent.value.members.push_back(JsonMember{std::move(parent.key), std::move(value)});
    }
    return true;
  }

  std::string_view text_;
  const char** furthest_;
  LineCounter lines_;
  std::vector<Frame> open_;
  JsonValue root_;
  std::string error_;
};

}  // namespace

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
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool ParseJson(std::string_view text, JsonValue* value, std::string* error) {
  const char* furthest = text.data();
  TreeBuilder builder(text, &furthest);
  try {
    const bool parsed = nlohmann::json::sax_parse(
        CountingIterator(text.data(), &furthest),
        CountingIterator(text.data() + text.size(), &furthest), &builder);
    if (!parsed) {
      *error = builder.error();
      return false;
    }
  } catch (const std::exception& thrown) {
    *error = std::string("line 1: cannot read the text: ") + thrown.what();
    return false;
  }
  *value = std::move(builder.root());
  return true;
}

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

}  // namespace vxjson
