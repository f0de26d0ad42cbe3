#include "tools/vorlex_tmpl/cli/heap_settings.h"

#include <malloc.h>

namespace {

constexpr int kMmapThreshold = 4 << 20;
constexpr int kTrimThreshold = 8 << 20;

}  // namespace

void KeepFreedMemoryForReuse() {
  // Each setting stays at its default when refused (an allocator of a
  // sanitizer does its own bookkeeping).
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}
