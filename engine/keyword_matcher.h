// KeywordMatcher: one hash table over the KeywordEntry records of every
// indexed keyword set, and FindMatches, which reports every keyword and
// phrase of every set that starts at a position of a normalised text.
//
// The table is an open-addressing table of size a power of two greater
// than 4 x the number of entries (1 when there are none), so at most a
// quarter full. An entry goes into the first free slot of the probe
// sequence from its home slot on, stepping by 1, 2, 3, ... with
// wrap-around; lookups walk the same sequence up to the first free slot.
// The home slot is (mix of the hash AND mask): the entries of one hash still
// lie on its walk in the order they were inserted, so the matches and their
// order are those of a table that starts at (hash AND mask), without the
// long walks where the hashes of short stems crowd together.
// A bit filter over the entries' hashes spares the walk for a hash that no
// entry has (most words of a text); the matches found are the same.
//
// Usually the table holds one slot per distinct hash, naming a run in an
// arena of copied entry records: all entries of that hash back to back in
// the order they were inserted, so the entries of a stem that recurs in
// many sets lie in one or two cache lines instead of one buffer each. Walks
// and matches are those of the one-slot-per-entry table. In the arena a
// record's hash field (the same for the whole run, and kept in its slot)
// holds instead the EndingSummary of its block (ending_summary.h). When some entry
// does not lie in the set its flags name, or a record does not fit its
// buffer, the table keeps one slot per entry pointing into the sets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/keyword_dictionary.h"

constexpr std::size_t kMaxIndexedSets = 1024;
constexpr std::size_t kMaxMatchesPerPosition = 2048;
constexpr std::size_t kMaxCandidateLengths = 10;
constexpr std::size_t kPrefixWindow = 256;

struct KeywordMatch {
  std::int32_t length;     // bytes of the text, from the word's start, covered
  std::uint16_t set_index;  // the matching entry's set (flags bits 0..13)
  std::int16_t group;      // own group of the head word, or the tail's group
};

// The matches of one position, and scratch that FindMatches reuses, so that
// it allocates nothing. One per caller; not shared across threads.
class MatchList {
 public:
  // Entry tests noted before they run (see FindMatches); more wait in turn.
  static constexpr std::size_t kMaxPendingTests = 64;

  MatchList();
  std::span<KeywordMatch> matches() { return matches_; }
  std::span<const KeywordMatch> matches() const { return matches_; }

 private:
  friend class KeywordMatcher;
  std::vector<KeywordMatch> matches_;
  // Running hash of the prefix of length p at p % kPrefixWindow.
  std::array<std::uint32_t, kPrefixWindow> prefix_hashes_{};
  // One candidate word's splits that the filter lets through, and the slots
  // of their hash waiting for their entry test.
  struct Split {
    std::int32_t hash;
    std::uint32_t home;
    std::uint32_t ending;
  };
  struct PendingTest {
    const void* slot;  // a per-entry slot, or the start of an arena run
    std::int32_t hash;
    std::uint32_t ending;
  };
  std::array<Split, kPrefixWindow> splits_{};
  std::array<PendingTest, kMaxPendingTests> pending_{};
};

class KeywordMatcher {
 public:
  KeywordMatcher() = default;
  KeywordMatcher(const KeywordMatcher&) = delete;  // holds references into the sets
  KeywordMatcher& operator=(const KeywordMatcher&) = delete;

  // Indexes the dictionaries at positions 0 to 1023 of `dictionaries` (the
  // dictionary at position k belongs to set index k), replacing any earlier
  // content. The dictionaries must outlive the matcher's use and stay
  // unchanged. False when memory runs out (the matcher is then empty).
  bool Build(std::span<const KeywordDictionary* const> dictionaries);
  void Clear();

  // Reports into *list every match at the start of text[0, length): for
  // each candidate end of the first word (the word, and up to 9 more words
  // joined by " - " or " / "), each split into stem and ending of at most
  // the max ending length, the entries of that stem whose ending block
  // accepts the ending, with their own group and their tails. False when
  // more than 2048 matches are found, or an entry found through the table
  // does not lie in the dictionary its flags name.
  bool FindMatches(const char* text, std::size_t length, MatchList* list) const;
  // Starts fetching what FindMatches at text[0, length) reads first (the
  // filter bits of the first word's splits), so that a caller can overlap
  // it with other work. Changes no result.
  void Prefetch(const char* text, std::size_t length) const;

  std::size_t table_size() const { return runs_ ? run_slot_count_ : slots_.size(); }
  std::int32_t max_ending_length() const { return max_ending_length_; }
  // Bytes of the table, the filter and the arena (the dictionaries are the
  // sets').
  std::size_t memory_bytes() const {
    return slots_.capacity() * sizeof(Slot) + hash_filter_bytes_ +
           run_slot_count_ * sizeof(RunSlot) + arena_size_;
  }

 private:
  struct Slot {
    const std::uint8_t* entry = nullptr;  // null: free
    std::int32_t hash = 0;                // the entry's stored hash
    // The set its flags name, or kInconsistentEntry when the entry does
    // not lie in that set's dictionary.
    std::uint16_t set_index = 0;
  };
  static constexpr std::uint16_t kInconsistentEntry = 0xFFFF;

  // One distinct hash. Its run at arena offset `run`: a 32-bit count, then
  // that many entry records. Offset 0 (never a run) marks a free slot.
  struct RunSlot {
    std::int32_t hash = 0;
    std::uint32_t run = 0;
  };
  // Zeroed memory for the filter, the run table and the arena, on huge
  // pages where it is large enough.
  struct HugeFree {
    std::size_t bytes;
    void operator()(void* p) const;
  };
  using HugeBlock = std::unique_ptr<std::uint8_t[], HugeFree>;
  static HugeBlock AllocateHuge(std::size_t bytes);

  bool BuildRuns(std::uint64_t entries, std::uint64_t table_size, std::uint64_t arena_bytes);
  void BuildSlots(std::uint64_t table_size, bool all_consistent);
  bool FindInRuns(const std::uint8_t* bytes, std::size_t length, std::size_t word,
                  std::size_t splits, MatchList* list) const;
  bool FindInSlots(const std::uint8_t* bytes, std::size_t length, std::size_t word,
                   std::size_t splits, MatchList* list) const;
  const RunSlot* run_slots() const { return reinterpret_cast<const RunSlot*>(runs_.get()); }

  // Step for one entry on the probe walk of `hash`; false fails FindMatches.
  bool TestEntry(const Slot& slot, std::int32_t hash, const std::uint8_t* text, std::size_t length,
                 std::size_t stem_length, std::size_t ending_length, MatchList* list) const;
  // The test of one record of set `set_index`, wherever the record lies.
  bool TestRecord(const std::uint8_t* e, std::uint16_t set_index, const std::uint8_t* text,
                  std::size_t length, std::size_t stem_length, std::size_t ending_length,
                  MatchList* list) const;
  // The matches of a record whose stem and ending passed: its own group,
  // then its tails.
  bool ReportEntry(const std::uint8_t* e, const KeywordDictionary& dictionary,
                   std::uint16_t set_index, const std::uint8_t* text, std::size_t length,
                   std::size_t stem_length, std::size_t ending_length, MatchList* list) const;
  bool MatchTails(const KeywordDictionary& dictionary, std::uint16_t set_index,
                  const std::uint8_t* tail_index, const std::uint8_t* record_end,
                  const std::uint8_t* text, std::size_t length, std::size_t head_length,
                  MatchList* list) const;

  // Whether some entry may have this hash: one bit per mixed hash value,
  // so that most words of a text, which are no keyword, cost no walk of
  // the (large) table. Left empty while the table holds an inconsistent
  // entry, whose every visit must fail FindMatches.
  bool MayHoldHash(std::int32_t hash) const {
    if (!hash_filter_) return true;
    const std::uint32_t bit = FilterBit(hash);
    return (hash_filter_[bit / 8] >> (bit % 8)) & 1u;
  }
  void PrefetchFilter(std::int32_t hash) const {
    if (hash_filter_) __builtin_prefetch(&hash_filter_[FilterBit(hash) / 8]);
  }
  void AddToFilter(std::int32_t hash) {
    const std::uint32_t bit = FilterBit(hash);
    hash_filter_[bit / 8] = static_cast<std::uint8_t>(hash_filter_[bit / 8] | (1u << (bit % 8)));
  }
  // The filter bit of a hash: the high bits of a multiplicative mix, which
  // spreads neighbouring values (similar words).
  std::uint32_t FilterBit(std::int32_t hash) const {
    return (static_cast<std::uint32_t>(hash) * 0x9E3779B1u) >> hash_filter_shift_;
  }
  // (mixed hash) AND mask: where an entry's probe walk starts.
  std::uint32_t HomeSlot(std::int32_t hash) const;

  std::vector<const KeywordDictionary*> dictionaries_;
  std::vector<Slot> slots_;
  HugeBlock runs_{nullptr, HugeFree{0}};   // RunSlot[run_slot_count_]
  HugeBlock arena_{nullptr, HugeFree{0}};  // arena_size_ bytes
  std::size_t run_slot_count_ = 0;
  std::size_t arena_size_ = 0;
  HugeBlock hash_filter_{nullptr, HugeFree{0}};  // hash_filter_bytes_ bytes
  std::size_t hash_filter_bytes_ = 0;
  std::uint32_t hash_filter_shift_ = 0;
  std::uint32_t mask_ = 0;
  std::int32_t max_ending_length_ = 0;
};
