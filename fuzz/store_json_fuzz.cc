// Feeds arbitrary text to the store's JSON reader. What it accepts must
// survive writing and reading again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/vorlex_tmpl/data/store_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  StoreContent content;
  std::string error;
  if (!StoreContentFromJson(text, &content, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const std::string written = StoreContentToJson(content);
  StoreContent again;
  if (!StoreContentFromJson(written, &again, &error) || !(again == content) ||
      StoreContentToJson(again) != written) {
    std::abort();
  }
  return 0;
}
