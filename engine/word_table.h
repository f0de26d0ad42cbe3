// WordTable: records keyed by a word's bytes, found by one hash look-up.
//
// The records lie back to back in one arena; each starts with its key:
//   key length m: 1 byte when below 255, else the byte 255 and a u16 |
//   m key bytes | what the owner stores after the key
// Arena offset 0 holds no record. The slots are an open-addressing table
// with linear probing, about 0.8 full (sized by the number of records):
// each slot (6 bytes) holds the record's offset (u32; 0: free) and a tag,
// 16 bits of the key's WordHash (u16), so a look-up reads the arena only
// for a key whose tag matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/word_hash.h"

// The first word of a text, hashed, and where its look-up stands.
struct WordProbe {
  std::uint64_t hash = 0;
  std::uint32_t word = 0;  // its length: the bytes before the first space
  // The word is known to hold no line break (the probe saw every byte up to
  // its space): the next word starts after that space.
  bool no_line_break = false;
  // Once FetchRecord ran: the first slot of the walk whose tag matches
  // (the slot count: none), where Find starts.
  std::uint32_t tagged_slot = UINT32_MAX;
  // Once LookUp ran: the bytes after the word's key, or null (no record).
  bool looked_up = false;
  const std::uint8_t* record = nullptr;
};

// Whether a[0, n) equals b[0, n); the keys and tails compared are short,
// and overlapping 8-byte (or 4-byte) loads beat a call.
inline bool BytesEqual(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  const auto load64 = [](const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  const auto load32 = [](const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  if (n >= 8) {
    if (n > 16) return std::memcmp(a, b, n) == 0;
    return ((load64(a) ^ load64(b)) | (load64(a + n - 8) ^ load64(b + n - 8))) == 0;
  }
  if (n >= 4) return ((load32(a) ^ load32(b)) | (load32(a + n - 4) ^ load32(b + n - 4))) == 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Copies from[0, n) to to[0, n), reading and writing exactly those bytes;
// for the short keys of a matcher build, where a call to memcpy costs more
// than the copy.
inline void CopyBytes(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  const auto copy = [](std::uint8_t* t, const std::uint8_t* f, auto word) {
    std::memcpy(&word, f, sizeof word);
    std::memcpy(t, &word, sizeof word);
  };
  if (n >= 8) {
    if (n > 32) {
      std::memcpy(to, from, n);
      return;
    }
    for (std::size_t i = 0; i + 8 < n; i += 8) copy(to + i, from + i, std::uint64_t{});
    copy(to + n - 8, from + n - 8, std::uint64_t{});
  } else if (n >= 4) {
    copy(to, from, std::uint32_t{});
    copy(to + n - 4, from + n - 4, std::uint32_t{});
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

constexpr std::size_t kMaxWordKeyLength = 65535;

class WordTable {
 public:
  WordTable() = default;
  WordTable(const WordTable&) = delete;  // owns large blocks
  WordTable& operator=(const WordTable&) = delete;

  // Room for `records` records in an arena of `arena_bytes` bytes (offset 0
  // included), zeroed. Throws std::bad_alloc.
  void Allocate(std::size_t records, std::size_t arena_bytes);
  void Clear();

  std::uint8_t* arena() { return arena_.get(); }
  const std::uint8_t* arena() const { return arena_.get(); }
  // Writes a key header and the key at `offset`; returns the offset after it.
  std::size_t WriteKey(std::size_t offset, const std::uint8_t* key, std::size_t length);
  static std::size_t KeyHeaderSize(std::size_t length) { return length < 255 ? 1 : 3; }
  // Enters the record at `offset`, whose key hashes to `hash`. Keys are
  // distinct. REQUIRES: fewer than `records` of Allocate entered so far.
  void Insert(std::uint64_t hash, std::uint32_t offset);

  // The bytes after the key of the record whose key is word[0, length)
  // (hash: WordHash of it); null when there is none.
  const std::uint8_t* Find(const std::uint8_t* word, std::size_t length, std::uint64_t hash) const;
  void FetchSlot(std::uint64_t hash) const { __builtin_prefetch(slots_.get() + Home(hash) * kSlotSize); }
  // Fetches the arena line of the record whose tag the probe's hash has,
  // and notes its slot in the probe.
  void FetchRecord(WordProbe* probe) const;
  // Find for the probe's word, from the slot FetchRecord noted if it ran,
  // or what LookUp found if that ran.
  const std::uint8_t* Find(const std::uint8_t* word, const WordProbe& probe) const;
  // Find for the probe's word, kept in the probe for the Find that follows.
  const std::uint8_t* LookUp(const std::uint8_t* word, WordProbe* probe) const {
    probe->record = Find(word, *probe);
    probe->looked_up = true;
    return probe->record;
  }

  bool empty() const { return record_count_ == 0; }
  std::size_t slot_count() const { return slot_count_; }
  std::size_t record_count() const { return record_count_; }
  std::size_t memory_bytes() const { return slot_count_ * kSlotSize + arena_bytes_; }

 private:
  struct Unmap {
    std::size_t bytes;
    void operator()(void* p) const;
  };
  using Block = std::unique_ptr<std::uint8_t[], Unmap>;
  static Block MapZeroed(std::size_t bytes);

  static constexpr std::size_t kSlotSize = 6;
  std::size_t Home(std::uint64_t hash) const {
    return static_cast<std::size_t>(((hash & 0xFFFFFFFFu) * slot_count_) >> 32);
  }
  static std::uint16_t Tag(std::uint64_t hash) { return static_cast<std::uint16_t>(hash >> 48); }
  // The slot's offset in the low 32 bits, its tag in the next 16.
  std::uint64_t LoadSlot(std::size_t i) const {
    std::uint64_t v;
    std::memcpy(&v, slots_.get() + i * kSlotSize, sizeof v);  // the block has 2 spare bytes
    return v;
  }
  std::size_t Next(std::size_t i) const { return i + 1 == slot_count_ ? 0 : i + 1; }
  // The walk from slot `first` for the record whose key is word[0, length):
  // the bytes after its key, or null at the first empty slot.
  const std::uint8_t* WalkFrom(std::size_t first, const std::uint8_t* word, std::size_t length,
                               std::uint16_t tag) const;

  Block slots_{nullptr, Unmap{0}};  // slot_count_ slots of kSlotSize bytes
  Block arena_{nullptr, Unmap{0}};
  std::size_t slot_count_ = 0;
  std::size_t record_count_ = 0;
  std::size_t arena_bytes_ = 0;
};
