#include "engine/keyword_matcher.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/keyword_entry.h"
#include "engine/keyword_hash.h"
#include "engine/tail_index.h"

namespace {

// No ending test accepts an ending longer than a block's length byte can
// say, so a larger max ending length (possible in a damaged file) is cut.
constexpr std::int32_t kLongestTestedEnding = 255;
static_assert(kPrefixWindow == kLongestTestedEnding + 1);

std::size_t NextSpace(const char* text, std::size_t from, std::size_t length) {
  const void* space = from < length ? std::memchr(text + from, ' ', length - from) : nullptr;
  return space == nullptr ? length
                          : static_cast<std::size_t>(static_cast<const char*>(space) - text);
}

// The stored hashes of short stems crowd into narrow ranges (h x 33 + c
// grows slowly), and the same stem recurs in many sets: spread over the
// whole table by the low bits of a full mix, probe walks stay short.
std::uint32_t SpreadHash(std::int32_t hash) {
  auto h = static_cast<std::uint32_t>(hash);
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

bool Report(std::vector<KeywordMatch>* matches, std::size_t length, std::uint16_t set_index,
            std::int16_t group) {
  if (matches->size() >= kMaxMatchesPerPosition) return false;
  matches->push_back({static_cast<std::int32_t>(length), set_index, group});
  return true;
}

}  // namespace

MatchList::MatchList() { matches_.reserve(kMaxMatchesPerPosition); }

void KeywordMatcher::Clear() {
  dictionaries_ = {};
  slots_ = {};
  hash_filter_ = {};
  hash_filter_shift_ = 0;
  mask_ = 0;
  max_ending_length_ = 0;
}

bool KeywordMatcher::Build(std::span<const KeywordDictionary* const> dictionaries) {
  Clear();
  try {
    dictionaries_.assign(dictionaries.begin(),
                         dictionaries.begin() +
                             static_cast<std::ptrdiff_t>(std::min(dictionaries.size(), kMaxIndexedSets)));
    std::uint64_t entries = 0;
    for (const KeywordDictionary* d : dictionaries_) {
      for (const std::uint8_t* e = d->FirstEntry(); e != nullptr; e = d->NextEntry(e)) ++entries;
      max_ending_length_ = std::max(max_ending_length_, d->max_ending_length());
    }
    max_ending_length_ = std::min(max_ending_length_, kLongestTestedEnding);
    std::uint64_t size = 1;
    while (size <= 4 * entries) size <<= 1;
    slots_.resize(size);
    mask_ = static_cast<std::uint32_t>(size - 1);

    // About 16 filter bits per entry, at least 64 and at most 2^24.
    std::uint32_t filter_bits_log2 = 6;
    while (filter_bits_log2 < 24 && (std::uint64_t{1} << filter_bits_log2) < 16 * entries) {
      ++filter_bits_log2;
    }
    hash_filter_.assign((std::size_t{1} << filter_bits_log2) / 64, 0);
    hash_filter_shift_ = 32 - filter_bits_log2;

    bool all_consistent = true;
    for (std::size_t k = 0; k < dictionaries_.size(); ++k) {
      const KeywordDictionary& d = *dictionaries_[k];
      for (const std::uint8_t* e = d.FirstEntry(); e != nullptr; e = d.NextEntry(e)) {
        const std::uint16_t named = EntryFlags(e) & kEntrySetIndexMask;
        const bool consistent = named < dictionaries_.size() && dictionaries_[named]->ContainsEntry(e);
        all_consistent = all_consistent && consistent;
        std::uint32_t i = HomeSlot(EntryHash(e));
        for (std::uint32_t step = 1; slots_[i].entry != nullptr; ++step) i = (i + step) & mask_;
        slots_[i] = {e, EntryHash(e), consistent ? named : kInconsistentEntry};
        const std::uint32_t bit = FilterBit(EntryHash(e));
        hash_filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
      }
    }
    if (!all_consistent) hash_filter_ = {};
    return true;
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
}

bool KeywordMatcher::FindMatches(const char* text, std::size_t length, MatchList* list) const {
  list->matches_.clear();
  if (slots_.empty()) return true;

  // Candidate ends of the first word.
  std::size_t candidates[kMaxCandidateLengths];
  std::size_t count = 0;
  std::size_t end = NextSpace(text, 0, length);
  candidates[count++] = end;
  while (count < kMaxCandidateLengths && length - end > 3 && text[end] == ' ' &&
         (text[end + 1] == '-' || text[end + 1] == '/') && text[end + 2] == ' ') {
    end = NextSpace(text, end + 3, length);
    candidates[count++] = end;
  }

  // Running hashes of the prefixes: a stem ends at most 255 bytes before
  // its candidate end, so the last 256 prefix values are all that is needed.
  std::array<std::uint32_t, kPrefixWindow>& prefix = list->prefix_hashes_;
  std::uint32_t running = 0;
  std::size_t hashed = 0;
  prefix[0] = 0;

  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  for (std::size_t c = 0; c < count; ++c) {
    const std::size_t word = candidates[c];
    for (; hashed < word; ++hashed) {
      running = KeywordHashStep(running, bytes[hashed]);
      prefix[(hashed + 1) % kPrefixWindow] = running;
    }
    const std::size_t longest_ending =
        std::min(static_cast<std::size_t>(std::max(max_ending_length_, 0)), word);
    // Three steps, so that the cache misses of one word overlap instead of
    // following each other: the splits whose hash the filter lets through,
    // with their home slots fetched; the walk of each, noting the slots of
    // that very hash and fetching their entries (one per set that has the
    // stem); then the entry tests, in the order of the walks.
    std::size_t splits = 0;
    for (std::size_t ending = 0; ending <= longest_ending; ++ending) {
      const std::int32_t hash = KeywordHashFinish(prefix[(word - ending) % kPrefixWindow]);
      if (!MayHoldHash(hash)) continue;
      const std::uint32_t home = HomeSlot(hash);
      __builtin_prefetch(&slots_[home]);
      list->splits_[splits++] = {hash, home, static_cast<std::uint32_t>(ending)};
    }
    std::size_t pending = 0;
    const auto test_pending = [&] {
      for (std::size_t k = 0; k < pending; ++k) {
        const MatchList::PendingTest& test = list->pending_[k];
        if (!TestEntry(*static_cast<const Slot*>(test.slot), test.hash, bytes, length, word - test.ending, test.ending,
                       list)) {
          return false;
        }
      }
      pending = 0;
      return true;
    };
    for (std::size_t k = 0; k < splits; ++k) {
      const MatchList::Split split = list->splits_[k];
      std::uint32_t i = split.home;
      for (std::uint32_t step = 1; slots_[i].entry != nullptr; ++step) {
        const Slot& slot = slots_[i];
        if (slot.set_index == kInconsistentEntry) return false;
        if (slot.hash == split.hash) {
          __builtin_prefetch(slot.entry);
          list->pending_[pending++] = {&slot, split.hash, split.ending};
          if (pending == MatchList::kMaxPendingTests && !test_pending()) return false;
        }
        i = (i + step) & mask_;
      }
    }
    if (!test_pending()) return false;
  }
  return true;
}

std::uint32_t KeywordMatcher::HomeSlot(std::int32_t hash) const {
  return SpreadHash(hash) & mask_;
}



bool KeywordMatcher::TestEntry(const Slot& slot, std::int32_t hash, const std::uint8_t* text,
                               std::size_t length,
                               std::size_t stem_length, std::size_t ending_length,
                               MatchList* list) const {
  if (slot.set_index == kInconsistentEntry) return false;
  const std::uint8_t* e = slot.entry;
  if (slot.hash != hash || EntryStemLength(e) != stem_length ||
      std::memcmp(EntryStem(e), text, stem_length) != 0) {
    return true;
  }
  const KeywordDictionary& dictionary = *dictionaries_[slot.set_index];
  if (!dictionary.EndingTest(EntryBlockId(e), text + stem_length, ending_length)) return true;

  const std::uint16_t flags = EntryFlags(e);
  const std::uint8_t* const record_end = e + EntryRecordLength(e);
  const std::uint8_t* after_stem = EntryStem(e) + stem_length;
  if (flags & kEntryHasOwnGroup) {
    if (record_end - after_stem < static_cast<std::ptrdiff_t>(kEntryOwnGroupSize)) return true;
    if (!Report(&list->matches_, stem_length + ending_length, slot.set_index,
                engine_bytes::LoadI16(after_stem))) {
      return false;
    }
    after_stem += kEntryOwnGroupSize;
  }
  if (flags & kEntryHasTailIndex) {
    return MatchTails(dictionary, slot.set_index, after_stem, record_end, text, length,
                      stem_length + ending_length, list);
  }
  return true;
}

bool KeywordMatcher::MatchTails(const KeywordDictionary& dictionary, std::uint16_t set_index,
                                const std::uint8_t* tail_index, const std::uint8_t* record_end,
                                const std::uint8_t* text, std::size_t length,
                                std::size_t head_length, MatchList* list) const {
  // The phrase goes on after the head word and one byte.
  std::size_t t = head_length + 1;
  if (t > length) return true;
  std::size_t remaining = length - t;

  const std::uint8_t* records = nullptr;
  std::size_t prefix_length = 0;
  if (!FindTailList(tail_index, record_end, text + t, remaining, &records, &prefix_length)) {
    return true;
  }
  t += prefix_length;
  remaining -= prefix_length;

  TailRecordReader reader(records, record_end);
  TailRecordView record;
  while (reader.Next(&record)) {
    const std::size_t k = record.text_length;
    if (k > remaining || std::memcmp(record.text, text + t, k) != 0) continue;
    const std::size_t ending_start = t + k;
    const std::size_t ending_limit = remaining - k;
    const void* space = std::memchr(text + ending_start, ' ', ending_limit);
    const std::size_t ending_length =
        space == nullptr ? ending_limit
                         : static_cast<std::size_t>(static_cast<const std::uint8_t*>(space) -
                                                    (text + ending_start));
    if (dictionary.EndingTest(record.block_id, text + ending_start, ending_length) &&
        !Report(&list->matches_, ending_start + ending_length, set_index, record.group)) {
      return false;
    }
  }
  return true;
}
