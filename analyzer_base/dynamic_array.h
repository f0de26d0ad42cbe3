// CDynamicArray<T>: the growable array of the template analyzers.
//
// Positions count from 1. Storage grows in steps of 32 elements and never
// shrinks; elements past the count stay constructed and keep what they last
// held, so a shrinking SetSize followed by a growing one shows them again.
// A bad position or a failed allocation never stops the program: it is
// written to the diagnostic log (array_error_log.h) and answered with a
// harmless fallback.
//
// T is default-constructed for a new element (a scalar T is left
// uninitialised) and move-assigned into grown storage. An exception thrown
// while new storage is built counts as a failed allocation.
//
// Invariant: 0 <= count <= capacity, capacity a multiple of 32; storage is
// null (capacity 0) only when the initial allocation failed.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "analyzer_base/array_error_log.h"

namespace dynamic_array_internal {

constexpr std::int32_t kGrowthStep = 32;

// The source lines the log names for each failure.
constexpr int kLineInitialOutOfMemory = 53;
constexpr int kLineGrowOutOfMemory = 88;
constexpr int kLineIndexOutOfBounds = 126;

}  // namespace dynamic_array_internal

template <class T>
class CDynamicArray {
 public:
  CDynamicArray() {
    storage_ = Allocate(dynamic_array_internal::kGrowthStep);
    if (storage_ == nullptr) {
      LogArrayError(dynamic_array_internal::kLineInitialOutOfMemory, "Out of memory");
      return;
    }
    capacity_ = dynamic_array_internal::kGrowthStep;
  }
  CDynamicArray(const CDynamicArray&) = delete;  // owned by one object, never copied
  CDynamicArray& operator=(const CDynamicArray&) = delete;

  // Makes n the count and returns n. Returns 0 and changes nothing for a
  // negative n or when the grown storage cannot be allocated.
  std::int32_t SetSize(std::int32_t n) {
    if (n < 0) return 0;
    if (n > capacity_) {
      const std::int32_t step = dynamic_array_internal::kGrowthStep;
      const std::int64_t rounded = (static_cast<std::int64_t>(n) + step - 1) / step * step;
      // Beyond INT32_MAX rounded up there is no 32-bit capacity: that too is
      // an allocation that cannot be made.
      std::unique_ptr<T[]> grown =
          rounded > INT32_MAX ? nullptr : Allocate(static_cast<std::int32_t>(rounded));
      if (grown == nullptr) {
        LogArrayError(dynamic_array_internal::kLineGrowOutOfMemory, "Out of memory");
        return 0;
      }
      for (std::int32_t i = 0; i < count_; ++i) grown[i] = std::move(storage_[i]);
      storage_ = std::move(grown);
      capacity_ = static_cast<std::int32_t>(rounded);
    }
    count_ = n;
    return n;
  }

  std::int32_t GetSize() const { return count_; }
  // The number of allocated elements; for the owner's diagnostics and tests.
  std::int32_t GetCapacity() const { return capacity_; }

  // The element at 1-based `position`. Outside 1..count the bad position is
  // logged and the last allocated element (position capacity) is returned,
  // so that the caller reads or writes a real element and goes on. An array
  // without storage (its initial allocation failed) has no element to give:
  // it hands out a spare element shared by all arrays of that element type,
  // whose content nobody may rely on.
  T& ElementAt(std::int32_t position) {
    if (position >= 1 && position <= count_) return storage_[position - 1];
    LogArrayError(dynamic_array_internal::kLineIndexOutOfBounds, "Index out of bounds (%d)",
                  position);
    if (storage_ == nullptr) {
      static T spare{};
      return spare;
    }
    return storage_[capacity_ - 1];
  }
  const T& ElementAt(std::int32_t position) const {
    return const_cast<CDynamicArray*>(this)->ElementAt(position);
  }

 private:
  static std::unique_ptr<T[]> Allocate(std::int32_t n) {
    try {
      return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
    } catch (...) {
      return nullptr;
    }
  }

  std::unique_ptr<T[]> storage_;
  std::int32_t count_ = 0;
  std::int32_t capacity_ = 0;
};
