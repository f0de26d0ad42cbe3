// One entry of a direction's template information file, as the automatic
// analyzer keeps it in the base's template entries (8-bit ANSI strings).
#pragma once

#include <string>

struct TemplateEntry {
  std::string keyword_file_name;
  std::string name_tag;
  std::string advice_name;
};
