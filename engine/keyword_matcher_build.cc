// KeywordMatcher::Build: the entries of every indexed set, written out as
// the words they match (or, in the stem layout, under their stems), grouped
// into one record per distinct key.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "engine/accepted_endings.h"
#include "engine/keyword_entry.h"
#include "engine/keyword_hash.h"
#include "engine/keyword_matcher.h"
#include "engine/matcher_records.h"
#include "engine/probe_walk_guard.h"
#include "engine/scratch_memory.h"
#include "engine/tail_forms.h"

namespace {

// No ending test accepts an ending longer than a block's length byte can
// say, so a larger max ending length (possible in a damaged file) is cut.
constexpr std::int32_t kLongestTestedEnding = 255;
static_assert(matcher_records::kPrefixWindow == kLongestTestedEnding + 1);

// Written-out words and tail forms may take this many times the
// dictionaries' bytes (and a little more) before the stem layout is used.
constexpr std::size_t kExpansionPerDictionaryByte = 2;
constexpr std::size_t kExpansionAllowance = 1u << 16;

}  // namespace

struct KeywordMatcher::Builder {
  // An entry that can match: consistent, its stem inside its buffer, its
  // stored hash that of its stem, room for its own group.
  struct Entry {
    const std::uint8_t* record;
    std::uint16_t set_index;
    bool has_own_group;
    std::int16_t own_group;
    const std::uint8_t* tail_index;  // null without bit 14
    const std::uint8_t* record_end;
    std::uint32_t tail_forms = 0;    // their count; once placed, their arena offset
    std::size_t tail_bytes_start = 0;
    std::size_t tail_bytes_size = 0;
  };
  // One hit to be: an entry's stem followed by one ending spells its key.
  struct Expansion {
    const std::uint8_t* stem;
    const char* ending;
    std::uint32_t entry;
    std::uint8_t stem_length;
    std::uint8_t ending_length;
    std::uint16_t head;  // the hit's first field (matcher_records.h)
    std::int16_t own_group;
    std::size_t key_length() const { return std::size_t{stem_length} + ending_length; }
    bool Spells(const std::uint8_t* key, std::size_t length) const {
      return length == key_length() && std::memcmp(key, stem, stem_length) == 0 &&
             (ending_length == 0 || std::memcmp(key + stem_length, ending, ending_length) == 0);
    }
  };
  struct Hashed {
    std::uint64_t hash;
    std::uint32_t expansion;
  };

  KeywordMatcher& m;
  ScratchVector<Entry> entries;
  ScratchVector<Expansion> expansions;  // in the order the hits of a key are reported
  std::vector<AcceptedEndings> endings;  // by set index
  ScratchBytes tail_bytes;

  explicit Builder(KeywordMatcher& matcher) : m(matcher) {}

  std::span<const std::string_view> Endings(const Entry& e) {
    return endings[e.set_index].Of(EntryBlockId(e.record));
  }
  // The endings of the entry's block no longer than the max ending length.
  std::size_t TestedEndingCount(const Entry& e) {
    const auto list = Endings(e);
    const auto max = static_cast<std::size_t>(m.max_ending_length_);
    return static_cast<std::size_t>(
        std::upper_bound(list.begin(), list.end(), max,
                         [](std::size_t n, std::string_view s) { return n < s.size(); }) -
        list.begin());
  }

  void CollectEntries() {
    std::size_t all = 0;
    bool consistent_only = true;
    for (const KeywordDictionary* d : m.dictionaries_) {
      endings.emplace_back(*d);
      const std::uint8_t* const buffer_end = d->entries().data() + d->entries().size();
      for (const std::uint8_t* e = d->FirstEntry(); e != nullptr; e = d->NextEntry(e)) {
        ++all;
        const std::uint16_t named = EntryFlags(e) & kEntrySetIndexMask;
        if (!(named < m.dictionaries_.size() && m.dictionaries_[named]->ContainsEntry(e))) {
          consistent_only = false;
          continue;
        }
        const std::size_t stem_length = EntryStemLength(e);
        if (static_cast<std::size_t>(buffer_end - EntryStem(e)) < stem_length ||
            EntryHash(e) != KeywordHash(EntryStem(e), stem_length)) {
          continue;  // no text's stem has its hash
        }
        const std::uint8_t* const record_end =
            e + std::min<std::size_t>(EntryRecordLength(e), static_cast<std::size_t>(buffer_end - e));
        const std::uint8_t* after_stem = EntryStem(e) + stem_length;
        Entry entry{e, named, false, 0, nullptr, record_end};
        if (EntryFlags(e) & kEntryHasOwnGroup) {
          // An own group cut off by the record's end ends the entry's matches.
          if (record_end - after_stem < static_cast<std::ptrdiff_t>(kEntryOwnGroupSize)) continue;
          entry.has_own_group = true;
          entry.own_group = engine_bytes::LoadI16(after_stem);
          after_stem += kEntryOwnGroupSize;
        }
        if (EntryFlags(e) & kEntryHasTailIndex) entry.tail_index = after_stem;
        entries.push_back(entry);
      }
    }
    if (consistent_only) return;
    m.guard_ = std::make_unique<ProbeWalkGuard>(all);
    for (const KeywordDictionary* d : m.dictionaries_) {
      for (const std::uint8_t* e = d->FirstEntry(); e != nullptr; e = d->NextEntry(e)) {
        const std::uint16_t named = EntryFlags(e) & kEntrySetIndexMask;
        m.guard_->Add(EntryHash(e), named < m.dictionaries_.size() && m.dictionaries_[named]->ContainsEntry(e));
      }
    }
  }

  // Whether the words and tail endings written out stay within the budget;
  // if so, their expansions (by ending length, then entry) and tail forms.
  bool ExpandWholeWords(std::size_t budget) {
    std::size_t total = 0;
    for (const Entry& e : entries) {
      total += TestedEndingCount(e);
      if (total > budget) return false;
    }
    for (Entry& e : entries) {
      if (e.tail_index == nullptr) continue;
      e.tail_bytes_start = tail_bytes.size();
      if (!AppendTailForms(e.tail_index, e.record_end, &endings[e.set_index], budget, &tail_bytes,
                           &e.tail_forms, &total)) {
        return false;
      }
      e.tail_bytes_size = tail_bytes.size() - e.tail_bytes_start;
    }
    // By ending length first (a stable counting sort), so that the hits of
    // one word come ending length by ending length, entry by entry.
    std::vector<std::uint32_t> starts(kLongestTestedEnding + 2, 0);
    for (const Entry& e : entries) {
      const std::size_t n = TestedEndingCount(e);
      const auto list = Endings(e);
      for (std::size_t k = 0; k < n; ++k) ++starts[list[k].size() + 1];
    }
    for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    expansions.resize(starts.back());
    for (std::uint32_t n = 0; n < entries.size(); ++n) {
      const std::size_t count = TestedEndingCount(entries[n]);
      const auto list = Endings(entries[n]);
      const std::uint8_t* record = entries[n].record;
      for (std::size_t k = 0; k < count; ++k) {
        expansions[starts[list[k].size()]++] = {EntryStem(record), list[k].data(), n, EntryStemLength(record),
                                                static_cast<std::uint8_t>(list[k].size()), HitHead(entries[n]),
                                                entries[n].own_group};
      }
    }
    return true;
  }

  void ExpandStems() {
    expansions.clear();
    expansions.reserve(entries.size());
    m.entries_.reserve(entries.size());
    for (std::uint32_t n = 0; n < entries.size(); ++n) {
      const std::uint8_t* record = entries[n].record;
      expansions.push_back({EntryStem(record), nullptr, n, EntryStemLength(record), 0, entries[n].set_index, 0});
      m.entries_.push_back(record);
    }
  }

  static std::uint16_t HitHead(const Entry& e) {
    std::uint16_t head = e.set_index;
    if (e.has_own_group) head |= matcher_records::kHitHasOwnGroup;
    if (e.tail_index != nullptr) head |= matcher_records::kHitHasTailForms;
    return head;
  }

  std::size_t HitSize(const Expansion& x) const {
    using namespace matcher_records;
    if (m.layout_ == Layout::kStems) return kStemHitSize;
    return kHitHeadSize + ((x.head & kHitHasOwnGroup) ? kHitOwnGroupSize : 0) +
           ((x.head & kHitHasTailForms) ? kHitTailOffsetSize : 0);
  }

  std::uint8_t* WriteHit(const Expansion& x, std::uint8_t* p) const {
    using namespace matcher_records;
    if (m.layout_ == Layout::kStems) {
      engine_bytes::StoreU16(p, x.head);
      engine_bytes::StoreU32(p + 2, x.entry);
      return p + kStemHitSize;
    }
    engine_bytes::StoreU16(p, x.head);
    p += kHitHeadSize;
    if (x.head & kHitHasOwnGroup) {
      engine_bytes::StoreU16(p, static_cast<std::uint16_t>(x.own_group));
      p += kHitOwnGroupSize;
    }
    if (x.head & kHitHasTailForms) {
      engine_bytes::StoreU32(p, entries[x.entry].tail_forms);
      p += kHitTailOffsetSize;
    }
    return p;
  }

  std::size_t TailBlockSize(const Entry& e) const {
    return engine_bytes::PackedCountSize(e.tail_forms) + e.tail_bytes_size;
  }

  static void SpellKey(const Expansion& x, std::uint8_t* key) {
    std::memcpy(key, x.stem, x.stem_length);
    if (x.ending_length != 0) std::memcpy(key + x.stem_length, x.ending, x.ending_length);
  }

  // Puts the expansions in key order: sorted by the low half of the key's
  // hash (where its slot lies), each key's expansions together in their
  // order. *starts gets where each key's run begins, and one more at the
  // end; *hashes each key's hash.
  void GroupByKey(ScratchVector<std::uint32_t>* starts, ScratchVector<std::uint64_t>* hashes) {
    ScratchVector<Hashed> hashed(expansions.size());
    std::uint8_t key[2 * kLongestTestedEnding + 2];
    for (std::uint32_t x = 0; x < expansions.size(); ++x) {
      SpellKey(expansions[x], key);
      hashed[x] = {WordHash(key, expansions[x].key_length()), x};
    }
    {
      // Two stable passes of 16 bits.
      ScratchVector<Hashed> other(hashed.size());
      std::vector<std::uint32_t> counts(1u << 16);
      for (unsigned shift : {0u, 16u}) {
        std::fill(counts.begin(), counts.end(), 0u);
        for (const Hashed& h : hashed) ++counts[(h.hash >> shift) & 0xFFFFu];
        std::uint32_t sum = 0;
        for (std::uint32_t& c : counts) sum += std::exchange(c, sum);
        for (const Hashed& h : hashed) other[counts[(h.hash >> shift) & 0xFFFFu]++] = h;
        hashed.swap(other);
      }
    }
    {
      ScratchVector<Expansion> sorted(expansions.size());
      constexpr std::size_t kAhead = 16;
      for (std::size_t i = 0; i < hashed.size(); ++i) {
        if (i + kAhead < hashed.size()) __builtin_prefetch(&expansions[hashed[i + kAhead].expansion]);
        sorted[i] = expansions[hashed[i].expansion];
      }
      expansions.swap(sorted);
    }
    // Within a run of one low half, the keys apart (a run nearly always
    // holds one key).
    std::vector<std::pair<Hashed, Expansion>> apart;
    for (std::size_t i = 0; i < hashed.size();) {
      std::size_t j = i + 1;
      const auto low = static_cast<std::uint32_t>(hashed[i].hash);
      while (j < hashed.size() && static_cast<std::uint32_t>(hashed[j].hash) == low) ++j;
      for (std::size_t k = i; k < j;) {
        starts->push_back(static_cast<std::uint32_t>(k));
        hashes->push_back(hashed[k].hash);
        SpellKey(expansions[k], key);
        const std::size_t length = expansions[k].key_length();
        const auto same = [&](std::size_t x) {
          return hashed[x].hash == hashed[k].hash && expansions[x].Spells(key, length);
        };
        std::size_t end = k + 1;
        while (end < j && same(end)) ++end;
        if (end < j) {
          // Another key in the run: the rest of this one to the front, in order.
          apart.clear();
          for (std::size_t x = end; x < j; ++x) apart.emplace_back(hashed[x], expansions[x]);
          std::size_t out = end;
          for (const auto& [h, e] : apart) {
            if (h.hash == hashed[k].hash && e.Spells(key, length)) {
              hashed[out] = h;
              expansions[out++] = e;
            }
          }
          end = out;
          for (const auto& [h, e] : apart) {
            if (!(h.hash == hashed[k].hash && e.Spells(key, length))) {
              hashed[out] = h;
              expansions[out++] = e;
            }
          }
        }
        k = end;
      }
      i = j;
    }
    starts->push_back(static_cast<std::uint32_t>(hashed.size()));
  }

  // Lays out the arena and fills the table: each key's record, and after it
  // the tail forms of the entries that no earlier record names.
  void WriteTable() {
    ScratchVector<std::uint32_t> starts;
    ScratchVector<std::uint64_t> hashes;
    starts.reserve(expansions.size() + 1);
    hashes.reserve(expansions.size());
    GroupByKey(&starts, &hashes);
    const std::size_t keys = hashes.size();
    std::vector<bool, ScratchAllocator<bool>> placed(entries.size(), false);
    std::size_t arena_bytes = 1;  // offset 0 holds no record
    for (std::size_t k = 0; k < keys; ++k) {
      const std::size_t length = expansions[starts[k]].key_length();
      arena_bytes += WordTable::KeyHeaderSize(length) + length +
                     engine_bytes::PackedCountSize(starts[k + 1] - starts[k]);
      for (std::size_t i = starts[k]; i < starts[k + 1]; ++i) {
        const Expansion& x = expansions[i];
        arena_bytes += HitSize(x);
        if ((x.head & matcher_records::kHitHasTailForms) && m.layout_ == Layout::kWholeWords &&
            !placed[x.entry]) {
          placed[x.entry] = true;
          arena_bytes += TailBlockSize(entries[x.entry]);
        }
      }
    }
    m.table_.Allocate(keys, arena_bytes);
    std::fill(placed.begin(), placed.end(), false);
    std::uint8_t* const arena = m.table_.arena();
    std::size_t offset = 1;
    std::uint8_t key[2 * kLongestTestedEnding + 2];
    for (std::size_t k = 0; k < keys; ++k) {
      SpellKey(expansions[starts[k]], key);
      m.table_.Insert(hashes[k], static_cast<std::uint32_t>(offset));
      offset = m.table_.WriteKey(offset, key, expansions[starts[k]].key_length());
      std::uint8_t* p = matcher_records::WriteCount(arena + offset, starts[k + 1] - starts[k]);
      std::size_t hits_bytes = 0;
      for (std::size_t i = starts[k]; i < starts[k + 1]; ++i) hits_bytes += HitSize(expansions[i]);
      // The tail forms first, so that the hits can name them.
      std::size_t tails = static_cast<std::size_t>(p - arena) + hits_bytes;
      for (std::size_t i = starts[k]; i < starts[k + 1]; ++i) {
        const Expansion& x = expansions[i];
        if (!(x.head & matcher_records::kHitHasTailForms) || m.layout_ != Layout::kWholeWords ||
            placed[x.entry]) {
          continue;
        }
        placed[x.entry] = true;
        Entry& e = entries[x.entry];
        const std::uint32_t count = e.tail_forms;
        e.tail_forms = static_cast<std::uint32_t>(tails);
        std::uint8_t* t = matcher_records::WriteCount(arena + tails, count);
        if (e.tail_bytes_size != 0) std::memcpy(t, tail_bytes.data() + e.tail_bytes_start, e.tail_bytes_size);
        tails = static_cast<std::size_t>(t - arena) + e.tail_bytes_size;
      }
      for (std::size_t i = starts[k]; i < starts[k + 1]; ++i) p = WriteHit(expansions[i], p);
      offset = tails;
    }
  }
};

bool KeywordMatcher::Build(std::span<const KeywordDictionary* const> dictionaries, Layout layout) {
  Clear();
  try {
    dictionaries_.assign(dictionaries.begin(),
                         dictionaries.begin() +
                             static_cast<std::ptrdiff_t>(std::min(dictionaries.size(), kMaxIndexedSets)));
    std::size_t dictionary_bytes = 0;
    for (const KeywordDictionary* d : dictionaries_) {
      max_ending_length_ = std::max(max_ending_length_, d->max_ending_length());
      dictionary_bytes += d->entries().size() + d->block_data().size();
    }
    max_ending_length_ = std::min(max_ending_length_, kLongestTestedEnding);

    Builder builder(*this);
    builder.CollectEntries();
    const std::size_t budget = layout == Layout::kWholeWords
                                   ? SIZE_MAX
                                   : kExpansionPerDictionaryByte * dictionary_bytes + kExpansionAllowance;
    layout_ = layout != Layout::kStems && builder.ExpandWholeWords(budget) ? Layout::kWholeWords
                                                                          : Layout::kStems;
    if (layout_ == Layout::kStems) builder.ExpandStems();
    builder.WriteTable();
    return true;
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
}
