#include "engine/keyword_matcher.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "engine/ending_summary.h"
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

// Whether the n bytes at a equal those at b; stems are short, and two
// overlapping 8-byte (or 4-byte) loads beat a call.
bool StemEquals(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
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

// Whether the record's stem is the first stem_length bytes of text.
bool StemMatches(const std::uint8_t* e, const std::uint8_t* text, std::size_t stem_length) {
  return EntryStemLength(e) == stem_length && StemEquals(EntryStem(e), text, stem_length);
}

bool Report(std::vector<KeywordMatch>* matches, std::size_t length, std::uint16_t set_index,
            std::int16_t group) {
  if (matches->size() >= kMaxMatchesPerPosition) return false;
  matches->push_back({static_cast<std::int32_t>(length), set_index, group});
  return true;
}

}  // namespace

MatchList::MatchList() { matches_.reserve(kMaxMatchesPerPosition); }

void KeywordMatcher::HugeFree::operator()(void* p) const {
  if (p != nullptr) munmap(p, bytes);
}

KeywordMatcher::HugeBlock KeywordMatcher::AllocateHuge(std::size_t bytes) {
  // Anonymous pages come zeroed: every run slot starts free. Blocks of a
  // huge page or more start on a huge page boundary (the spare head and
  // tail of a larger mapping are given back); smaller ones take 4 KB pages.
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  const std::size_t page = bytes >= kHugePage ? kHugePage : 4096;
  const std::size_t rounded = (std::max<std::size_t>(bytes, 1) + page - 1) / page * page;
  const std::size_t mapped = page == kHugePage ? rounded + kHugePage : rounded;
  void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<std::uint8_t*>(p);
  if (page == kHugePage) {
    const std::size_t head = (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
    if (head != 0) munmap(start, head);
    if (kHugePage - head != 0) munmap(start + head + rounded, kHugePage - head);
    start += head;
    madvise(start, rounded, MADV_HUGEPAGE);
  }
  return HugeBlock(start, HugeFree{rounded});
}

void KeywordMatcher::Clear() {
  dictionaries_ = {};
  slots_ = {};
  runs_.reset();
  arena_.reset();
  run_slot_count_ = 0;
  arena_size_ = 0;
  hash_filter_.reset();
  hash_filter_bytes_ = 0;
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
    std::uint64_t arena_bytes = 1;  // offset 0 marks a free run slot
    bool all_consistent = true;
    bool all_fit = true;
    for (const KeywordDictionary* d : dictionaries_) {
      const std::uint8_t* const buffer_end = d->entries().data() + d->entries().size();
      for (const std::uint8_t* e = d->FirstEntry(); e != nullptr; e = d->NextEntry(e)) {
        ++entries;
        const std::uint16_t named = EntryFlags(e) & kEntrySetIndexMask;
        all_consistent = all_consistent && named < dictionaries_.size() &&
                         dictionaries_[named]->ContainsEntry(e);
        const std::size_t record = EntryRecordLength(e);
        all_fit = all_fit && record >= kEntryFixedSize + EntryStemLength(e) &&
                  record <= static_cast<std::size_t>(buffer_end - e);
        arena_bytes += record + sizeof(std::uint32_t);  // at most one count per entry
      }
      max_ending_length_ = std::max(max_ending_length_, d->max_ending_length());
    }
    max_ending_length_ = std::min(max_ending_length_, kLongestTestedEnding);
    std::uint64_t size = 1;
    while (size <= 4 * entries) size <<= 1;
    mask_ = static_cast<std::uint32_t>(size - 1);

    // About 16 filter bits per entry, at least 64 and at most 2^24.
    std::uint32_t filter_bits_log2 = 6;
    while (filter_bits_log2 < 24 && (std::uint64_t{1} << filter_bits_log2) < 16 * entries) {
      ++filter_bits_log2;
    }
    hash_filter_bytes_ = (std::size_t{1} << filter_bits_log2) / 8;
    hash_filter_ = AllocateHuge(hash_filter_bytes_);
    hash_filter_shift_ = 32 - filter_bits_log2;

    if (!(all_consistent && all_fit && arena_bytes <= UINT32_MAX && BuildRuns(entries, size, arena_bytes))) {
      BuildSlots(size, all_consistent);
    }
    return true;
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
}

bool KeywordMatcher::BuildRuns(std::uint64_t entries, std::uint64_t table_size, std::uint64_t arena_bytes) {
  runs_ = AllocateHuge(table_size * sizeof(RunSlot));
  run_slot_count_ = table_size;
  auto* slots = reinterpret_cast<RunSlot*>(runs_.get());
  // First each distinct hash's slot, with its entry count (in .run for now)
  // and record bytes, and each entry's slot.
  std::vector<std::uint32_t> cursors(table_size, 0);
  std::vector<std::uint32_t> entry_slots;
  entry_slots.reserve(entries);
  for (const KeywordDictionary* d : dictionaries_) {
    for (const std::uint8_t* e = d->FirstEntry(); e != nullptr; e = d->NextEntry(e)) {
      const std::int32_t hash = EntryHash(e);
      std::uint32_t i = HomeSlot(hash);
      for (std::uint32_t step = 1; slots[i].run != 0 && slots[i].hash != hash; ++step) i = (i + step) & mask_;
      slots[i].hash = hash;
      ++slots[i].run;
      cursors[i] += EntryRecordLength(e);
      entry_slots.push_back(i);
      AddToFilter(hash);
    }
  }
  // Then the runs, laid out in table order: .run becomes the run's offset
  // and the cursor where its next record goes.
  arena_ = AllocateHuge(arena_bytes);
  std::uint32_t offset = 1;
  for (std::uint64_t i = 0; i < table_size; ++i) {
    if (slots[i].run == 0) continue;
    engine_bytes::StoreU32(arena_.get() + offset, slots[i].run);
    const std::uint32_t bytes = cursors[i];
    slots[i].run = offset;
    cursors[i] = offset + static_cast<std::uint32_t>(sizeof(std::uint32_t));
    offset = cursors[i] + bytes;
  }
  arena_size_ = offset;
  // Last the records, in insertion order.
  std::size_t n = 0;
  for (const KeywordDictionary* d : dictionaries_) {
    for (const std::uint8_t* e = d->FirstEntry(); e != nullptr; e = d->NextEntry(e)) {
      std::uint32_t& cursor = cursors[entry_slots[n++]];
      std::uint8_t* copy = arena_.get() + cursor;
      std::memcpy(copy, e, EntryRecordLength(e));
      const KeywordDictionary& named = *dictionaries_[EntryFlags(e) & kEntrySetIndexMask];
      engine_bytes::StoreU32(copy + kEntryHashOffset, SummarizeEnding(named, EntryBlockId(e)));
      cursor += EntryRecordLength(e);
    }
  }
  return true;
}

void KeywordMatcher::BuildSlots(std::uint64_t table_size, bool all_consistent) {
  runs_.reset();
  arena_.reset();
  run_slot_count_ = 0;
  arena_size_ = 0;
  std::fill(hash_filter_.get(), hash_filter_.get() + hash_filter_bytes_, std::uint8_t{0});
  slots_.resize(table_size);
  for (std::size_t k = 0; k < dictionaries_.size(); ++k) {
    const KeywordDictionary& d = *dictionaries_[k];
    for (const std::uint8_t* e = d.FirstEntry(); e != nullptr; e = d.NextEntry(e)) {
      const std::uint16_t named = EntryFlags(e) & kEntrySetIndexMask;
      const bool consistent = named < dictionaries_.size() && dictionaries_[named]->ContainsEntry(e);
      std::uint32_t i = HomeSlot(EntryHash(e));
      for (std::uint32_t step = 1; slots_[i].entry != nullptr; ++step) i = (i + step) & mask_;
      slots_[i] = {e, EntryHash(e), consistent ? named : kInconsistentEntry};
      AddToFilter(EntryHash(e));
    }
  }
  if (!all_consistent) {
    hash_filter_.reset();
    hash_filter_bytes_ = 0;
  }
}

bool KeywordMatcher::FindMatches(const char* text, std::size_t length, MatchList* list) const {
  list->matches_.clear();
  if (!runs_ && slots_.empty()) return true;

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
    // Four steps, so that the cache misses of one word overlap instead of
    // following each other: the hashes of all splits, with their filter
    // bits fetched; the splits whose hash the filter lets through, with
    // their home slots fetched; the walk of each, noting the slots of that
    // very hash and fetching their entries; then the entry tests, in the
    // order of the walks.
    for (std::size_t ending = 0; ending <= longest_ending; ++ending) {
      const std::int32_t hash = KeywordHashFinish(prefix[(word - ending) % kPrefixWindow]);
      list->splits_[ending] = {hash, 0, static_cast<std::uint32_t>(ending)};
      PrefetchFilter(hash);
    }
    std::size_t splits = 0;
    for (std::size_t ending = 0; ending <= longest_ending; ++ending) {
      const std::int32_t hash = list->splits_[ending].hash;
      if (!MayHoldHash(hash)) continue;
      const std::uint32_t home = HomeSlot(hash);
      if (runs_) {
        __builtin_prefetch(run_slots() + home);
      } else {
        __builtin_prefetch(&slots_[home]);
      }
      list->splits_[splits++] = {hash, home, static_cast<std::uint32_t>(ending)};
    }
    if (splits == 0) continue;
    if (!(runs_ ? FindInRuns(bytes, length, word, splits, list)
                : FindInSlots(bytes, length, word, splits, list))) {
      return false;
    }
  }
  return true;
}

void KeywordMatcher::Prefetch(const char* text, std::size_t length) const {
  if (!runs_ && slots_.empty()) return;
  const std::size_t word = NextSpace(text, 0, length);
  if (word >= kPrefixWindow) return;
  std::uint32_t prefix[kPrefixWindow];
  std::uint32_t running = 0;
  prefix[0] = 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  for (std::size_t i = 0; i < word; ++i) {
    running = KeywordHashStep(running, bytes[i]);
    prefix[i + 1] = running;
  }
  const std::size_t longest_ending = std::min(static_cast<std::size_t>(std::max(max_ending_length_, 0)), word);
  for (std::size_t ending = 0; ending <= longest_ending; ++ending) {
    const std::int32_t hash = KeywordHashFinish(prefix[word - ending]);
    PrefetchFilter(hash);
  }
}

bool KeywordMatcher::FindInRuns(const std::uint8_t* bytes, std::size_t length, std::size_t word,
                                std::size_t splits, MatchList* list) const {
  const RunSlot* const slots = run_slots();
  std::size_t pending = 0;
  const auto test_pending = [&] {
    for (std::size_t k = 0; k < pending; ++k) {
      const MatchList::PendingTest& test = list->pending_[k];
      const auto* run = static_cast<const std::uint8_t*>(test.slot);
      const std::uint32_t records = engine_bytes::LoadU32(run);
      const std::uint8_t* e = run + sizeof(std::uint32_t);
      const std::size_t stem_length = word - test.ending;
      for (std::uint32_t r = 0; r < records; ++r) {
        const std::uint16_t set_index = EntryFlags(e) & kEntrySetIndexMask;
        if (StemMatches(e, bytes, stem_length)) {
          const KeywordDictionary& dictionary = *dictionaries_[set_index];
          if (SummaryEndingTest(engine_bytes::LoadU32(e + kEntryHashOffset), dictionary,
                                EntryBlockId(e), bytes + stem_length, test.ending) &&
              !ReportEntry(e, dictionary, set_index, bytes, length, stem_length, test.ending, list)) {
            return false;
          }
        }
        e += EntryRecordLength(e);
      }
    }
    pending = 0;
    return true;
  };
  for (std::size_t k = 0; k < splits; ++k) {
    const MatchList::Split split = list->splits_[k];
    std::uint32_t i = split.home;
    for (std::uint32_t step = 1; slots[i].run != 0; ++step) {
      if (slots[i].hash == split.hash) {
        const std::uint8_t* run = arena_.get() + slots[i].run;
        __builtin_prefetch(run);
        __builtin_prefetch(run + 64);
        list->pending_[pending++] = {run, split.hash, split.ending};
        if (pending == MatchList::kMaxPendingTests && !test_pending()) return false;
        break;
      }
      i = (i + step) & mask_;
    }
  }
  return test_pending();
}

bool KeywordMatcher::FindInSlots(const std::uint8_t* bytes, std::size_t length, std::size_t word,
                                 std::size_t splits, MatchList* list) const {
  std::size_t pending = 0;
  const auto test_pending = [&] {
    for (std::size_t k = 0; k < pending; ++k) {
      const MatchList::PendingTest& test = list->pending_[k];
      if (!TestEntry(*static_cast<const Slot*>(test.slot), test.hash, bytes, length, word - test.ending,
                     test.ending, list)) {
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
  return test_pending();
}

std::uint32_t KeywordMatcher::HomeSlot(std::int32_t hash) const {
  return SpreadHash(hash) & mask_;
}

bool KeywordMatcher::TestEntry(const Slot& slot, std::int32_t hash, const std::uint8_t* text,
                               std::size_t length,
                               std::size_t stem_length, std::size_t ending_length,
                               MatchList* list) const {
  if (slot.set_index == kInconsistentEntry) return false;
  if (slot.hash != hash) return true;
  return TestRecord(slot.entry, slot.set_index, text, length, stem_length, ending_length, list);
}

bool KeywordMatcher::TestRecord(const std::uint8_t* e, std::uint16_t set_index, const std::uint8_t* text,
                                std::size_t length, std::size_t stem_length, std::size_t ending_length,
                                MatchList* list) const {
  if (!StemMatches(e, text, stem_length)) return true;
  const KeywordDictionary& dictionary = *dictionaries_[set_index];
  if (!dictionary.EndingTest(EntryBlockId(e), text + stem_length, ending_length)) return true;
  return ReportEntry(e, dictionary, set_index, text, length, stem_length, ending_length, list);
}

bool KeywordMatcher::ReportEntry(const std::uint8_t* e, const KeywordDictionary& dictionary,
                                 std::uint16_t set_index, const std::uint8_t* text,
                                 std::size_t length, std::size_t stem_length,
                                 std::size_t ending_length, MatchList* list) const {
  const std::uint16_t flags = EntryFlags(e);
  const std::uint8_t* const record_end = e + EntryRecordLength(e);
  const std::uint8_t* after_stem = EntryStem(e) + stem_length;
  if (flags & kEntryHasOwnGroup) {
    if (record_end - after_stem < static_cast<std::ptrdiff_t>(kEntryOwnGroupSize)) return true;
    if (!Report(&list->matches_, stem_length + ending_length, set_index,
                engine_bytes::LoadI16(after_stem))) {
      return false;
    }
    after_stem += kEntryOwnGroupSize;
  }
  if (flags & kEntryHasTailIndex) {
    return MatchTails(dictionary, set_index, after_stem, record_end, text, length,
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
