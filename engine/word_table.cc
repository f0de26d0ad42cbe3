/*
 * Builds and searches an open-addressing hash table held in two anonymous memory mappings, one for
 * slots and one for records. Allocate sizes both; the owner then writes each record's key with
 * WriteKey and enters its offset with Insert. A look-up walks the slots from the hash's home until
 * the key matches or a free slot ends it. That walk can be split: FetchRecord prefetches and notes
 * a slot in the probe, and Find resumes there.
 */
#include "engine/word_table.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "engine/byte_coding.h"

void WordTable::Unmap::operator()(void* p) const {
  if (p != nullptr) munmap(p, bytes);
}

WordTable::Block WordTable::MapZeroed(std::size_t bytes) {
  // Anonymous pages come zeroed. A block of a huge page or more starts on a
  // huge page boundary (the spare head of a larger mapping is given back),
  // and its whole huge pages are asked for as such: the random reads of a
  // look-up then miss the TLB less. Its last part keeps small pages, so that
  // no more is resident than the block holds.
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  constexpr std::size_t kPage = 4096;
  // At least one page is mapped even for zero bytes, because mmap refuses a length of 0; 4097
  // bytes round up to 8192.
  const std::size_t rounded = (std::max<std::size_t>(bytes, 1) + kPage - 1) / kPage * kPage;
  const bool huge = bytes >= kHugePage;
  const std::size_t mapped = huge ? rounded + kHugePage : rounded;
  void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<std::uint8_t*>(p);
  if (huge) {
    const std::size_t head = (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
    if (head != 0) munmap(start, head);
    // The tail is kHugePage - head bytes, never zero as head is below kHugePage. What stays mapped
    // is exactly `rounded` bytes, the length the deleter unmaps.
    munmap(start + head + rounded, mapped - head - rounded);
    start += head;
    madvise(start, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
  }
  return Block(start, Unmap{rounded});
}

void WordTable::Allocate(std::size_t records, std::size_t arena_bytes) {
  Clear();
  // Always more slots than records (100 records give 126), so a free slot remains to end every
  // walk.
  const std::size_t slots = std::max<std::size_t>(1, records + records / 4 + 1);
  if (slots > UINT32_MAX || arena_bytes > UINT32_MAX) throw std::bad_alloc();
  slots_ = MapZeroed(slots * kSlotSize + 2);
  arena_ = MapZeroed(arena_bytes);
  slot_count_ = slots;
  arena_bytes_ = arena_bytes;
}

void WordTable::Clear() {
  slots_.reset();
  arena_.reset();
  slot_count_ = 0;
  record_count_ = 0;
  arena_bytes_ = 0;
}

// The result is where the owner's data starts: a 3-byte key at offset 1 gives 5, a 300-byte key
// gives 304.
std::size_t WordTable::WriteKey(std::size_t offset, const std::uint8_t* key, std::size_t length) {
  std::uint8_t* p = arena_.get() + offset;
  if (length < 255) {
    *p++ = static_cast<std::uint8_t>(length);
  } else {
    *p++ = 255;
    engine_bytes::StoreU16(p, static_cast<std::uint16_t>(length));
    p += 2;
  }
  CopyBytes(p, key, length);
  return static_cast<std::size_t>(p + length - arena_.get());
}

void WordTable::Insert(std::uint64_t hash, std::uint32_t offset) {
  std::size_t i = Home(hash);
  while (static_cast<std::uint32_t>(LoadSlot(i)) != 0) i = Next(i);
  std::uint8_t* slot = slots_.get() + i * kSlotSize;
  engine_bytes::StoreU32(slot, offset);
  engine_bytes::StoreU16(slot + 4, Tag(hash));
  ++record_count_;
}

const std::uint8_t* WordTable::WalkFrom(std::size_t first, const std::uint8_t* word,
                                        std::size_t length, std::uint16_t tag) const {
  for (std::size_t i = first;; i = Next(i)) {
    const std::uint64_t slot = LoadSlot(i);
    const auto offset = static_cast<std::uint32_t>(slot);
    if (offset == 0) return nullptr;
    if (static_cast<std::uint16_t>(slot >> 32) != tag) continue;
    const std::uint8_t* p = arena_.get() + offset;
    std::size_t m = *p++;
    if (m == 255) {
      m = engine_bytes::LoadU16(p);
      p += 2;
    }
    // Different keys can share a 16-bit tag, so length and bytes decide; on a mismatch the walk
    // goes on.
    if (m == length && BytesEqual(p, word, length)) return p + length;
  }
}

const std::uint8_t* WordTable::Find(const std::uint8_t* word, std::size_t length,
                                    std::uint64_t hash) const {
  // With nothing allocated there is no slot to read.
  if (record_count_ == 0) return nullptr;
  return WalkFrom(Home(hash), word, length, Tag(hash));
}

void WordTable::FetchRecord(WordProbe* probe) const {
  if (record_count_ == 0) return;
  const std::uint16_t tag = Tag(probe->hash);
  for (std::size_t i = Home(probe->hash);; i = Next(i)) {
    const std::uint64_t slot = LoadSlot(i);
    const auto offset = static_cast<std::uint32_t>(slot);
    if (offset == 0) {
      // No slot has this index, so Find can answer null without a second walk.
      probe->tagged_slot = static_cast<std::uint32_t>(slot_count_);
      return;
    }
    if (static_cast<std::uint16_t>(slot >> 32) == tag) {
      const std::uint8_t* p = arena_.get() + offset;
      __builtin_prefetch(p);
      // A record may straddle two 64-byte cache lines; this fetches the second.
      __builtin_prefetch(p + 63);
      probe->tagged_slot = static_cast<std::uint32_t>(i);
      return;
    }
  }
}

const std::uint8_t* WordTable::Find(const std::uint8_t* word, const WordProbe& probe) const {
  if (probe.looked_up) return probe.record;
  if (probe.tagged_slot == UINT32_MAX) return Find(word, probe.word, probe.hash);
  if (probe.tagged_slot >= slot_count_) return nullptr;  // the walk ended without a tag
  // Earlier slots held other tags, so skipping them loses nothing, provided no Insert came after
  // FetchRecord.
  return WalkFrom(probe.tagged_slot, word, probe.word, Tag(probe.hash));
}
