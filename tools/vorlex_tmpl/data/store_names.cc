/*
 * Walks a name one UTF-8 character at a time and describes the first terminal control character it
 * meets.
 */
#include "tools/vorlex_tmpl/data/store_names.h"

#include "tools/vorlex_tmpl/report/terminal_text.h"

std::optional<std::string> StoreNameProblem(std::string_view utf8_name) {
  for (std::size_t at = 0; at < utf8_name.size();) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8Character(utf8_name.substr(at), &c);
    if (length == 0) return std::nullopt;  // the reader's UTF-8 check reports these
    if (IsTerminalControl(c)) {
      // The position counts bytes from 1: a tab after "en" is at byte 3.
      return "holds the control character " + DescribeCharacter(c) + " at byte " +
             std::to_string(at + 1) + "; names may not hold control characters";
    }
    at += length;
  }
  return std::nullopt;
}
