/*
 * Gathers the hashes of word prefixes that could be stems into an open-addressing set fronted by a
 * bit map. The constructor walks the text word by word and passes qualifying prefix hashes to Add,
 * which calls Grow once the slots are more than half full. Zero marks a free slot, so a hash of
 * zero is held in a flag instead.
 */
#include "engine/text_stems.h"

#include <algorithm>

#include "engine/keyword_hash.h"
#include "engine/text_words.h"

namespace {

constexpr std::size_t kInitialSlots = 1024;

}  // namespace

TextStems::TextStems(std::string_view text, std::size_t max_ending_length)
    : slots_(kInitialSlots, kFree), mask_(kInitialSlots - 1), shift_(32 - 10) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t length = text.size();
  for (std::size_t position = SkipWordSeparators(text, 0); position < length;
       position = NextWordStart(text, position)) {
    const std::uint8_t* word = bytes + position;
    const std::size_t rest = length - position;
    std::size_t ends[kMaxCandidateEnds];
    const std::size_t count = CandidateEnds(word, rest, NextSpace(word, 0, rest), ends);
    // One running hash over the candidate ends' bytes; a prefix of length
    // n is a stem when some candidate end lies within the max ending
    // length after it. The ends ascend, and so do their windows.
    std::uint32_t running = 0;
    std::size_t c = 0;
    // For "ab - cd" the ends are 2 and 7; with a max ending length of 2, the prefixes of length 0,
    // 1, 2, 5, 6 and 7 are added, while 3 and 4 lie too far before 7.
    for (std::size_t n = 0;; ++n) {
      while (c < count && ends[c] < n) ++c;
      if (c == count) break;
      if (ends[c] - n <= max_ending_length) Add(KeywordHashFinish(running));
      if (n < ends[count - 1]) running = KeywordHashStep(running, word[n]);
    }
  }
}

void TextStems::Add(std::int32_t hash) {
  const auto key = static_cast<std::uint32_t>(hash);
  // Set ahead of the zero case as well, because Contains consults this bit before the flag.
  seen_[SeenBit(key) / 64] |= std::uint64_t{1} << (SeenBit(key) % 64);
  if (key == kFree) {
    size_ += !has_free_value_;
    has_free_value_ = true;
    return;
  }
  for (std::size_t s = Home(key);; s = (s + 1) & mask_) {
    if (slots_[s] == key) return;
    if (slots_[s] == kFree) {
      slots_[s] = key;
      if (++size_ * 2 > slots_.size()) Grow();
      return;
    }
  }
}

void TextStems::Grow() {
  ScratchVector<std::uint32_t> old(slots_.size() * 2, kFree);
  old.swap(slots_);
  // Mask and shift change together, before Home is used: 2048 slots need shift 21.
  mask_ = slots_.size() - 1;
  --shift_;
  for (const std::uint32_t key : old) {
    if (key == kFree) continue;
    std::size_t s = Home(key);
    while (slots_[s] != kFree) s = (s + 1) & mask_;
    slots_[s] = key;
  }
}
