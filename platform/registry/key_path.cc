/*
 * Splits a registry path at its backslashes into key names; a null or empty path gives none.
 */
#include "platform/registry/key_path.h"

#include <string_view>

#include "platform/registry/registry.h"

LONG SplitKeyPath(LPCSTR sub_key, std::vector<std::string>* names) {
  names->clear();
  if (sub_key == nullptr) return ERROR_SUCCESS;
  const std::string_view path(sub_key);
  if (!path.empty() && path.front() == '\\') return ERROR_BAD_PATHNAME;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end - start > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    // Empty parts are dropped, so "A\\B\" with a doubled and a trailing backslash gives "A" and
    // "B".
    if (end > start) names->emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return ERROR_SUCCESS;
}
