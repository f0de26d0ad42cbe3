// The template information file reader on any bytes: it accepts or refuses
// the file (Initialize's S_OK or E_FAIL) and never reads out of bounds; the
// entries it keeps are whole records, each field at most 128 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "auto_analyzer/template_info_file.h"
#include "auto_analyzer/template_info_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CDynamicArray<TemplateEntry> entries;
  const bool accepted = ReadTemplateInfo(data, size, &entries);
  const std::size_t records = size / template_info::kRecordSize;
  if (size % template_info::kRecordSize != 0 && (accepted || entries.GetSize() != 0)) std::abort();
  if (accepted && records < 2) std::abort();
  if (entries.GetSize() > 0 && static_cast<std::size_t>(entries.GetSize()) + 2 != records) {
    std::abort();
  }
  for (std::int32_t i = 1; i <= entries.GetSize(); ++i) {
    const TemplateEntry& entry = entries.ElementAt(i);
    if (entry.keyword_file_name.size() > template_info::kFieldSize ||
        entry.name_tag.size() > template_info::kFieldSize ||
        entry.advice_name.size() > template_info::kFieldSize) {
      std::abort();
    }
  }
  return 0;
}
