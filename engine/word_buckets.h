// WordBuckets: the words a matcher build writes out, grouped into one run
// of hits per distinct word without a global sort. Build-time only.
//
// Words are added twice, in the same order: Count hashes each and counts
// the bytes of its part (the parts split the hash range, in the order of
// the word table's slots, into pieces that fit the cache); Add copies the
// word and its hit into its part. Group then finds the distinct words of
// each part with a small hash table of its own. Keys come part by part (so
// the table is filled slot range by slot range), and within a part in the
// order their first hit was added; the hits of a key come by ending length,
// then in the order they were added. Group moves each part's records into
// that order, so that the table is written from them front to back.
//
// Each added word is a record in one block: u64 hash | WordHit | u16 key
// length | u8 ending length | key bytes, padded to 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/scratch_memory.h"

// What the matcher writes about one entry that a word matches.
struct WordHit {
  std::uint32_t number;     // stem layout: the entry's; whole-word layout: its tail forms'
  std::uint16_t head;       // the hit's first field (matcher_records.h)
  std::int16_t own_group;
};

class WordBuckets {
  // 4-byte aligned: the hash in two halves.
  struct Record {
    std::uint32_t hash_low;
    std::uint32_t hash_high;
    WordHit hit;
    std::uint16_t key_length;
    std::uint8_t ending_length;
    std::uint64_t hash() const { return (std::uint64_t{hash_high} << 32) | hash_low; }
  };
  static constexpr std::size_t kKeyOffset = sizeof(Record);
  static std::size_t RecordSize(std::size_t key_length) { return (kKeyOffset + key_length + 3) / 4 * 4; }
  static const std::uint8_t* KeyOf(const Record* r) {
    return reinterpret_cast<const std::uint8_t*>(r) + kKeyOffset;
  }

 public:
  // Room for `words` words; each is to be counted, then added.
  explicit WordBuckets(std::size_t words);

  void Count(std::uint64_t hash, std::size_t key_length);
  // After every word is counted: lays out the parts.
  void Place();
  // The words again, in the order they were counted.
  // `ending_length`: of the key's bytes, how many are the ending.
  void Add(const std::uint8_t* key, std::size_t key_length, std::size_t ending_length, const WordHit& hit);
  // After every word is added.
  void Group();

  // The distinct words, part by part; each word's hits are its records,
  // back to back.
  struct Key {
    std::uint32_t first;   // byte offset of its first record
    std::uint32_t hits;
    std::uint16_t length;
  };
  std::span<const Key> keys() const { return keys_; }
  // The key's records, one after another.
  class Records {
   public:
    std::uint64_t hash() const { return record()->hash(); }
    const std::uint8_t* key() const { return KeyOf(record()); }
    const WordHit& hit() const { return record()->hit; }
    void Next() { p_ += RecordSize(record()->key_length); }

   private:
    friend class WordBuckets;
    explicit Records(const std::uint8_t* p) : p_(p) {}
    const Record* record() const { return reinterpret_cast<const Record*>(p_); }
    const std::uint8_t* p_;
  };
  Records RecordsOf(const Key& key) const {
    return Records(reinterpret_cast<const std::uint8_t*>(bytes_.data()) + key.first);
  }

 private:
  const Record* RecordAtOffset(std::size_t offset) const {
    return reinterpret_cast<const Record*>(reinterpret_cast<const std::uint8_t*>(bytes_.data()) + offset);
  }
  std::uint8_t* MutableBytes() { return reinterpret_cast<std::uint8_t*>(bytes_.data()); }
  std::size_t Part(std::uint64_t hash) const {
    return static_cast<std::size_t>((hash & 0xFFFFFFFFu) >> part_shift_);
  }
  void GroupPart(std::size_t begin, std::size_t end);

  ScratchVector<std::uint64_t> hashes_;      // by word, in the order counted
  ScratchVector<std::uint64_t> part_starts_;  // byte offset of each part, and one more at the end
  ScratchVector<std::uint64_t> part_cursors_; // where each part's next record goes
  ScratchVector<std::uint32_t> bytes_;       // the records, part by part
  ScratchVector<Key> keys_;
  std::size_t counted_ = 0;
  std::size_t added_ = 0;
  unsigned part_shift_ = 32;
  // Group's per-part scratch.
  struct LocalKey {
    std::uint32_t first;  // the records, as local indices
    std::uint32_t last;
    std::uint32_t count;
  };
  ScratchVector<LocalKey> local_keys_;
  ScratchVector<std::uint32_t> local_offsets_;
  ScratchVector<std::uint32_t> local_next_;
  ScratchVector<std::uint32_t> local_slots_;
  ScratchVector<std::uint32_t> local_order_;
  ScratchBytes local_copy_;
};
