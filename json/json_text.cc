#include "json/json_text.h"

#include <nlohmann/json.hpp>

namespace vxjson {

std::string JsonQuote(std::string_view utf8) {
  // error_handler_t::replace turns every ill-formed byte into U+FFFD instead
  // of throwing type_error 316.
  const std::string quoted = nlohmann::json(std::string(utf8))
                                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // nlohmann leaves DEL as it is; it cannot be part of a multi-byte sequence,
  // so escaping it afterwards is safe and keeps terminals clean.
  std::string out;
  out.reserve(quoted.size());
  for (const char c : quoted) {
    if (c == '\x7F') {
      out += "\\u007f";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace vxjson
