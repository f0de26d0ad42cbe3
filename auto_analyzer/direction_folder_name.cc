/*
 * Two tests on the whole string come first, then a walk over the components between separators of
 * either kind.
 */
#include "auto_analyzer/direction_folder_name.h"

bool IsDirectionFolderBelowData(std::string_view folder_name) {
  if (!folder_name.empty() && (folder_name.front() == '\\' || folder_name.front() == '/')) {
    return false;
  }
  if (folder_name.find(':') != std::string_view::npos) return false;
  std::size_t start = 0;
  // The bound includes size(), so an empty name still yields one empty component.
  while (start <= folder_name.size()) {
    std::size_t end = folder_name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = folder_name.size();
    if (folder_name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}
