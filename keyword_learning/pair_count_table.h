// Counts by a 64-bit key in one flat array with open addressing (linear
// probing, at most half full): the phrase pairs of a corpus are millions of
// keys, most seen once, and a node per key would cost an allocation each.
// Key 0 is kept for empty slots, so stored keys are key + 1.
#pragma once

#include <cstdint>
#include <vector>

template <typename Value>
class PairCountTable {
 public:
  PairCountTable() : slots_(1024) {}

  // The value of `key` (a new, value-initialised one when absent).
  Value& operator[](std::uint64_t key) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    return Place(key + 1)->value;
  }

  // The value of `key`, or null when absent.
  const Value* Find(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(key + 1) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.key == key + 1) return &slot.value;
      if (slot.key == 0) return nullptr;
    }
  }

  std::size_t size() const { return size_; }

  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const Slot& slot : slots_) {
      if (slot.key != 0) visit(slot.key - 1, slot.value);
    }
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    Value value{};
  };

  static std::size_t Hash(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<std::size_t>(key);
  }

  Slot* Place(std::uint64_t stored_key) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(stored_key) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.key == stored_key) return &slot;
      if (slot.key == 0) {
        slot.key = stored_key;
        ++size_;
        return &slot;
      }
    }
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    size_ = 0;
    for (Slot& slot : old) {
      if (slot.key != 0) Place(slot.key)->value = slot.value;
    }
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};
