// Ids of distinct strings in one flat array with open addressing (linear
// probing, at most half full); the strings themselves live in the caller's
// list, by id. Counting looks up every word of a corpus here, so a lookup
// is one hash and, mostly, one slot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class StringIndex {
 public:
  StringIndex() : slots_(1024, 0) {}

  // The id of `text` among `strings` (which this index was filled from), or
  // -1 with *slot set where Insert puts it.
  std::int64_t Find(std::string_view text, const std::vector<std::string>& strings,
                    std::size_t* slot) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(text) & mask;; i = (i + 1) & mask) {
      const std::uint32_t stored = slots_[i];
      if (stored == 0) {
        *slot = i;
        return -1;
      }
      if (strings[stored - 1] == text) return stored - 1;
    }
  }

  // Records `id` (strings[id] is the text just not found) at `slot`.
  void Insert(std::size_t slot, std::uint32_t id, const std::vector<std::string>& strings) {
    slots_[slot] = id + 1;
    if (++size_ * 2 > slots_.size()) Grow(strings);
  }

 private:
  static std::size_t Hash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ULL;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
  }

  void Grow(const std::vector<std::string>& strings) {
    std::vector<std::uint32_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint32_t stored : old) {
      if (stored == 0) continue;
      std::size_t i = Hash(strings[stored - 1]) & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = stored;
    }
  }

  std::vector<std::uint32_t> slots_;
  std::size_t size_ = 0;
};
