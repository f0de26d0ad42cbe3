// ScratchAllocator: memory for the matcher's build-time scratch. Large
// arrays are mapped and unmapped directly, so that the scratch (several
// times the table it builds) goes back to the system when the build ends
// instead of staying, freed but resident, in the heap; small ones come
// from the heap, which is cheaper for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <algorithm>
#include <vector>

#include <sys/mman.h>

template <class T>
struct ScratchAllocator {
  using value_type = T;
  ScratchAllocator() = default;
  template <class U>
  ScratchAllocator(const ScratchAllocator<U>&) {}

  static constexpr std::size_t kMappedFrom = std::size_t{1} << 20;
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  static constexpr std::size_t kPage = 4096;
  static std::size_t Rounded(std::size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

  T* allocate(std::size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = std::max<std::size_t>(n * sizeof(T), 1);
    if (bytes < kMappedFrom) {
      void* p = std::malloc(bytes);
      if (p == nullptr) throw std::bad_alloc();
      return static_cast<T*>(p);
    }
    if (bytes < kHugePage) {
      void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) throw std::bad_alloc();
      return static_cast<T*>(p);
    }
    // Fewer page faults for the large arrays: they start on a huge page
    // boundary (the spare head and tail of a larger mapping are given back),
    // so that all their whole huge pages can be huge.
    void* p = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    auto* start = static_cast<std::uint8_t*>(p);
    const std::size_t head = (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
    if (head != 0) munmap(start, head);
    munmap(start + head + Rounded(bytes), kHugePage - head);
    madvise(start + head, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
    return reinterpret_cast<T*>(start + head);
  }
  // Elements made without a value are default-initialised (left as the
  // memory holds them), which spares a pass over large arrays.
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  void deallocate(T* p, std::size_t n) {
    const std::size_t bytes = std::max<std::size_t>(n * sizeof(T), 1);
    if (bytes < kMappedFrom) {
      std::free(p);
    } else {
      munmap(p, Rounded(bytes));
    }
  }

  template <class U>
  bool operator==(const ScratchAllocator<U>&) const { return true; }
};

template <class T>
using ScratchVector = std::vector<T, ScratchAllocator<T>>;
using ScratchBytes = ScratchVector<std::uint8_t>;
