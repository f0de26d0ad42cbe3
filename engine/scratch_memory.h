// ScratchAllocator: memory for the matcher's build-time scratch, mapped and
// unmapped directly, so that the scratch (several times the table it
// builds) goes back to the system when the build ends instead of staying,
// freed but resident, in the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include <sys/mman.h>

template <class T>
struct ScratchAllocator {
  using value_type = T;
  ScratchAllocator() = default;
  template <class U>
  ScratchAllocator(const ScratchAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* p = mmap(nullptr, std::max<std::size_t>(n * sizeof(T), 1), PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) { munmap(p, std::max<std::size_t>(n * sizeof(T), 1)); }

  template <class U>
  bool operator==(const ScratchAllocator<U>&) const { return true; }
};

template <class T>
using ScratchVector = std::vector<T, ScratchAllocator<T>>;
using ScratchBytes = ScratchVector<std::uint8_t>;
