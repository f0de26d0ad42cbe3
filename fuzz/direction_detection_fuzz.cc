// The direction found from a text: any bytes (broken UTF-8 included) as the
// text, and the first bytes as a direction's folder and display name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/vorlex_tmpl/batch/direction_detection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = size < 16 ? size : 16;
  StoreContent store;
  store.directions = {{1, "Английский-Русский", "en-ru", {}},
                      {2, bytes.substr(0, cut / 2), bytes.substr(cut / 2, cut - cut / 2), {}}};
  const DirectionDetection detection = DetectDirection(store, bytes.substr(cut));
  if (detection.direction == nullptr && detection.why_none.empty()) __builtin_trap();
  DetectTextLanguage(bytes);
  return 0;
}
