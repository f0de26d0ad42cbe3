// Fuzz target: the bytes of a library file, searched for its version note
// (components reads every registered library this way). Any bytes end in a
// version or none, never a read outside them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/vorlex_tmpl/data/library_version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto version =
      FindLibraryVersion(std::string_view(reinterpret_cast<const char*>(data), size));
  if (version && version->product_version.size() > size) std::abort();
  return 0;
}
