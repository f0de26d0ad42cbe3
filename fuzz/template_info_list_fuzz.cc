// The readable template information list on any bytes: it is accepted or
// refused with a line number, and every entry it accepts fits the file's
// 128-byte fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "auto_analyzer/template_info_format.h"
#include "tools/vorlex_tmpl/data/template_info_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<TemplateEntry> entries;
  std::string error;
  if (!ParseTemplateInfoList(text, &entries, &error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  for (const TemplateEntry& entry : entries) {
    if (entry.keyword_file_name.size() > template_info::kFieldSize ||
        entry.name_tag.size() > template_info::kFieldSize ||
        entry.advice_name.size() > template_info::kFieldSize) {
      std::abort();
    }
  }
  return 0;
}
