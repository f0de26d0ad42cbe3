#include "tools/vorlex_tmpl/cli/heap_settings.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kMmapThreshold = 4 << 20;
constexpr int kTrimThreshold = 12 << 20;
// The start of the heap that huge pages back: below the trim threshold, so
// that freeing it keeps it.
constexpr std::size_t kHugePageReserve = std::size_t{10} << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

}  // namespace

void KeepFreedMemoryForReuse() {
  // Each setting stays at its default when refused (an allocator of a
  // sanitizer does its own bookkeeping).
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

void BackTheHeapWithHugePages() {
  // A block of the reserve's size comes from the heap itself (not from a
  // mapping) only while the mapping threshold is above it.
  if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(2 * kHugePageReserve)) != 1) return;
  void* block = std::malloc(kHugePageReserve);
  if (block != nullptr) {
    const auto begin = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + kHugePageReserve) & ~(kHugePage - 1);
    // Advice only: where the kernel has no huge pages, nothing changes.
    if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    std::free(block);  // back into the heap's top, untouched but for its head
  }
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
}
