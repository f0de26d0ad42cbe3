// TextStems: the stems a normalised text can match, as the set of their
// KeywordHash values: at each word start (text_words.h), every split of
// each candidate end into a stem and an ending no longer than the max
// ending length. An entry whose stored hash is not in the set matches
// nowhere in the text, so a matcher built of only the entries in the set
// finds in that text what a matcher of all of them finds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/scratch_memory.h"

class TextStems {
 public:
  TextStems(std::string_view text, std::size_t max_ending_length);

  bool Contains(std::int32_t hash) const {
    const auto key = static_cast<std::uint32_t>(hash);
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
  std::size_t Home(std::uint32_t key) const { return (key * 0x9E3779B1u) >> shift_ & mask_; }
  void Add(std::int32_t hash);
  void Grow();

  ScratchVector<std::uint32_t> slots_;  // open addressing, kFree marks a free slot
  std::size_t mask_ = 0;
  unsigned shift_ = 0;
  std::size_t size_ = 0;
  bool has_free_value_ = false;
};
