/*
 * Converts Windows filter strings to wxWidgets wildcards and completes file names that were typed
 * without an extension.
 */
#include "platform/ui/file_filter.h"

#include <vector>

#include "platform/codepage/codepage.h"

namespace {

// Views into `text`, which must outlive them. "A|b||" splits into "A", "b" and two empty pieces,
// and the empty ones at the end are dropped.
std::vector<std::string_view> SplitAtBars(std::string_view text) {
  std::vector<std::string_view> pieces;
  while (true) {
    const auto bar = text.find('|');
    pieces.push_back(text.substr(0, bar));
    if (bar == std::string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
  while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();  // the closing "||"
  return pieces;
}

}  // namespace

std::string WxWildcardFromWindowsFilter(std::string_view filter) {
  const std::vector<std::string_view> pieces = SplitAtBars(filter);
  std::string wildcard;
  // Takes whole pairs only: with three pieces the loop runs for 0 alone, and the third is left
  // out.
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
    if (!wildcard.empty()) wildcard += '|';
    wildcard += Utf8FromAnsi(pieces[i]);
    wildcard += '|';
    wildcard += Utf8FromAnsi(pieces[i + 1]);
  }
  return wildcard.empty() ? std::string("All files (*)|*") : wildcard;
}

std::string WithDefaultExtension(std::string name, std::string_view default_ext) {
  while (!default_ext.empty() && default_ext.front() == '.') default_ext.remove_prefix(1);
  if (default_ext.empty() || name.empty()) return name;
  const auto slash = name.rfind('/');
  const std::string_view file_name =
      std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1);
  // Only the last path part is searched, so the dot in "/home/u.d/words" does not count. A leading
  // dot does: ".profile" stays as it is. file_name views into `name` and must not be used after
  // the appends below, which may move its buffer.
  if (file_name.empty() || file_name.find('.') != std::string_view::npos) return name;
  name += '.';
  name += default_ext;
  return name;
}
