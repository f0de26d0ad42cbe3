// TextStems: the stems a normalised text can match, as the set of their
// KeywordHash values: at each word start (text_words.h), every split of
// each candidate end into a stem and an ending no longer than the max
// ending length. An entry whose stored hash is not in the set matches
// nowhere in the text, so a matcher built of only the entries in the set
// finds in that text what a matcher of all of them finds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/scratch_memory.h"

class TextStems {
 public:
  TextStems(std::string_view text, std::size_t max_ending_length);

  bool Contains(std::int32_t hash) const {
    const auto key = static_cast<std::uint32_t>(hash);
    // Most hashes asked about are not held: the bit map turns nearly all
    // of them away with one read.
    if (!(seen_[SeenBit(key) / 64] >> (SeenBit(key) % 64) & 1)) return false;
    if (key == kFree) return has_free_value_;
    for (std::size_t s = Home(key);; s = (s + 1) & mask_) {
      if (slots_[s] == key) return true;
      if (slots_[s] == kFree) return false;
    }
  }
  // Distinct hashes held.
  std::size_t size() const { return size_; }

 private:
  static constexpr std::uint32_t kFree = 0;
  static constexpr std::size_t kSeenBits = std::size_t{1} << 16;
  static std::size_t SeenBit(std::uint32_t key) { return (key * 0x85EBCA77u) >> 16; }
  std::size_t Home(std::uint32_t key) const { return (key * 0x9E3779B1u) >> shift_ & mask_; }
  void Add(std::int32_t hash);
  void Grow();

  std::array<std::uint64_t, kSeenBits / 64> seen_{};  // a bit per SeenBit of a held hash
  ScratchVector<std::uint32_t> slots_;  // open addressing, kFree marks a free slot
  std::size_t mask_ = 0;
  unsigned shift_ = 0;
  std::size_t size_ = 0;
  bool has_free_value_ = false;
};
