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
#include "engine/text_stems.h"
#include "engine/word_buckets.h"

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

std::int32_t KeywordMatcher::MaxEndingLengthOf(std::span<const KeywordDictionary* const> dictionaries) {
  std::int32_t longest = 0;
  for (std::size_t i = 0; i < std::min(dictionaries.size(), kMaxIndexedSets); ++i) {
    longest = std::max(longest, dictionaries[i]->max_ending_length());
  }
  return std::min(longest, kLongestTestedEnding);
}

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
    std::uint32_t tail_block = kNoTailBlock;  // whole-word layout: its tail forms, if any
    std::uint32_t tested_endings = 0;  // whole-word layout: its words
  };

  // The tail forms of one entry (whole-word layout), by themselves so that
  // writing the table, which meets the entries in no order, reads little.
  struct TailBlock {
    std::uint32_t forms;       // their count
    std::uint32_t offset = 0;  // in the arena, once placed; 0 before
    std::size_t bytes_start;   // in tail_bytes
    std::size_t bytes_size;
  };
  static constexpr std::uint32_t kNoTailBlock = UINT32_MAX;

  KeywordMatcher& m;
  const TextStems* only;  // null: every entry
  ScratchVector<Entry> entries;
  ScratchVector<TailBlock> tail_blocks;
  std::vector<AcceptedEndings> endings;  // by set index
  ScratchBytes tail_bytes;
  TailFormsWriter tail_writer;
  std::size_t word_count = 0;  // keys to write out, with repeats

  Builder(KeywordMatcher& matcher, const TextStems* only_stems) : m(matcher), only(only_stems) {}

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
    // Room for the entries the dictionaries say they hold (no more than
    // their bytes can).
    std::size_t listed = 0;
    for (const KeywordDictionary* d : m.dictionaries_) {
      listed += std::min(static_cast<std::size_t>(std::max(0, d->entry_count())),
                         d->entries().size() / kEntryFixedSize);
    }
    if (only == nullptr) entries.reserve(listed);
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
        if (only != nullptr && !only->Contains(EntryHash(e))) continue;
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
  // if so, each entry's count of words and its tail forms.
  bool ExpandWholeWords(std::size_t budget) {
    std::size_t total = 0;
    for (Entry& e : entries) {
      e.tested_endings = static_cast<std::uint32_t>(TestedEndingCount(e));
      total += e.tested_endings;
      if (total > budget) return false;
    }
    word_count = total;
    for (Entry& e : entries) {
      if (e.tail_index == nullptr) continue;
      TailBlock block{0, 0, tail_bytes.size(), 0};
      if (!tail_writer.Append(e.tail_index, e.record_end, &endings[e.set_index], budget, &tail_bytes,
                              &block.forms, &total)) {
        return false;
      }
      block.bytes_size = tail_bytes.size() - block.bytes_start;
      e.tail_block = static_cast<std::uint32_t>(tail_blocks.size());
      tail_blocks.push_back(block);
    }
    return true;
  }

  void ExpandStems() {
    word_count = entries.size();
    m.entries_.reserve(entries.size());
    for (const Entry& e : entries) m.entries_.push_back(e.record);
  }

  static std::uint16_t HitHead(const Entry& e) {
    std::uint16_t head = e.set_index;
    if (e.has_own_group) head |= matcher_records::kHitHasOwnGroup;
    if (e.tail_index != nullptr) head |= matcher_records::kHitHasTailForms;
    return head;
  }

  // Calls visit(key, key length, ending length, hit) for every key to write out, entry by
  // entry, each entry's endings shortest first.
  template <class Visit>
  void ForEachWord(Visit visit) {
    std::uint8_t key[2 * kLongestTestedEnding + 2];
    for (std::uint32_t n = 0; n < entries.size(); ++n) {
      const Entry& e = entries[n];
      const std::uint8_t* stem = EntryStem(e.record);
      const std::size_t stem_length = EntryStemLength(e.record);
      if (m.layout_ == Layout::kStems) {
        visit(stem, stem_length, 0, WordHit{n, e.set_index, 0});
        continue;
      }
      if (e.tested_endings == 0) continue;
      const WordHit hit{e.tail_block, HitHead(e), e.own_group};
      CopyBytes(key, stem, stem_length);
      const auto list = Endings(e);
      for (std::size_t k = 0; k < e.tested_endings; ++k) {
        const std::string_view ending = list[k];
        CopyBytes(key + stem_length, reinterpret_cast<const std::uint8_t*>(ending.data()), ending.size());
        visit(key, stem_length + ending.size(), ending.size(), hit);
      }
    }
  }

  std::size_t HitSize(const WordHit& x) const {
    using namespace matcher_records;
    if (m.layout_ == Layout::kStems) return kStemHitSize;
    return kHitHeadSize + ((x.head & kHitHasOwnGroup) ? kHitOwnGroupSize : 0) +
           ((x.head & kHitHasTailForms) ? kHitTailOffsetSize : 0);
  }

  // tail_offset: the arena offset of the entry's tail forms, if it has them.
  std::uint8_t* WriteHit(const WordHit& x, std::uint32_t tail_offset, std::uint8_t* p) const {
    using namespace matcher_records;
    if (m.layout_ == Layout::kStems) {
      engine_bytes::StoreU16(p, x.head);
      engine_bytes::StoreU32(p + 2, x.number);
      return p + kStemHitSize;
    }
    engine_bytes::StoreU16(p, x.head);
    p += kHitHeadSize;
    if (x.head & kHitHasOwnGroup) {
      engine_bytes::StoreU16(p, static_cast<std::uint16_t>(x.own_group));
      p += kHitOwnGroupSize;
    }
    if (x.head & kHitHasTailForms) {
      engine_bytes::StoreU32(p, tail_offset);
      p += kHitTailOffsetSize;
    }
    return p;
  }

  static std::size_t TailBlockSize(const TailBlock& t) {
    return engine_bytes::PackedCountSize(t.forms) + t.bytes_size;
  }

  // Lays out the arena and fills the table: each key's record, and after it
  // the tail forms of the entries that no earlier record names.
  void WriteTable() {
    WordBuckets words(word_count);
    // The arena: every entry's hits, and in the whole-word layout the tail
    // forms of each entry with hits; the records' heads are added below.
    std::size_t arena_bytes = 1;  // offset 0 holds no record
    for (const Entry& e : entries) {
      const std::size_t hits = m.layout_ == Layout::kStems ? 1 : e.tested_endings;
      if (hits == 0) continue;
      arena_bytes += hits * HitSize(WordHit{0, HitHead(e), 0});
      if (m.layout_ == Layout::kWholeWords && e.tail_block != kNoTailBlock) {
        arena_bytes += TailBlockSize(tail_blocks[e.tail_block]);
      }
    }
    ForEachWord([&](const std::uint8_t* key, std::size_t length, std::size_t, const WordHit&) {
      words.Count(WordHash(key, length), length);
    });
    words.Place();
    ForEachWord([&](const std::uint8_t* key, std::size_t length, std::size_t ending_length, const WordHit& hit) {
      words.Add(key, length, ending_length, hit);
    });
    words.Group();
    const auto keys = words.keys();
    for (const WordBuckets::Key& k : keys) {
      arena_bytes += WordTable::KeyHeaderSize(k.length) + k.length + engine_bytes::PackedCountSize(k.hits);
    }
    m.table_.Allocate(keys.size(), arena_bytes);
    std::uint8_t* const arena = m.table_.arena();
    std::size_t offset = 1;
    constexpr std::size_t kAhead = 8;
    for (std::size_t key = 0; key < keys.size(); ++key) {
      const WordBuckets::Key& k = keys[key];
      if (key + kAhead < keys.size() && !tail_blocks.empty()) {
        // The keys meet the tail blocks in no order: fetch ahead the one
        // the first hit of a coming key names.
        const WordHit& ahead = words.RecordsOf(keys[key + kAhead]).hit();
        if (ahead.head & matcher_records::kHitHasTailForms) __builtin_prefetch(&tail_blocks[ahead.number]);
      }
      WordBuckets::Records records = words.RecordsOf(k);
      m.table_.Insert(records.hash(), static_cast<std::uint32_t>(offset));
      offset = m.table_.WriteKey(offset, records.key(), k.length);
      std::uint8_t* p = matcher_records::WriteCount(arena + offset, k.hits);
      std::size_t hits_bytes = 0;
      WordBuckets::Records r = records;
      for (std::size_t i = 0; i < k.hits; ++i, r.Next()) hits_bytes += HitSize(r.hit());
      // The tail forms first, so that the hits can name them.
      std::size_t tails = static_cast<std::size_t>(p - arena) + hits_bytes;
      for (std::size_t i = 0; i < k.hits; ++i, records.Next()) {
        const WordHit& x = records.hit();
        std::uint32_t tail_offset = 0;
        if ((x.head & matcher_records::kHitHasTailForms) && m.layout_ == Layout::kWholeWords) {
          TailBlock& block = tail_blocks[x.number];
          if (block.offset == 0) {
            block.offset = static_cast<std::uint32_t>(tails);
            std::uint8_t* t = matcher_records::WriteCount(arena + tails, block.forms);
            if (block.bytes_size != 0) std::memcpy(t, tail_bytes.data() + block.bytes_start, block.bytes_size);
            tails = static_cast<std::size_t>(t - arena) + block.bytes_size;
          }
          tail_offset = block.offset;
        }
        p = WriteHit(x, tail_offset, p);
      }
      offset = tails;
    }
  }
};

bool KeywordMatcher::Build(std::span<const KeywordDictionary* const> dictionaries, Layout layout) {
  return Build(dictionaries, layout, nullptr);
}

bool KeywordMatcher::BuildFor(std::span<const KeywordDictionary* const> dictionaries, const TextStems& stems,
                              Layout layout) {
  return Build(dictionaries, layout, &stems);
}

bool KeywordMatcher::Build(std::span<const KeywordDictionary* const> dictionaries, Layout layout,
                           const TextStems* only) {
  Clear();
  try {
    dictionaries_.assign(dictionaries.begin(),
                         dictionaries.begin() +
                             static_cast<std::ptrdiff_t>(std::min(dictionaries.size(), kMaxIndexedSets)));
    std::size_t dictionary_bytes = 0;
    for (const KeywordDictionary* d : dictionaries_) {
      dictionary_bytes += d->entries().size() + d->block_data().size();
    }
    max_ending_length_ = MaxEndingLengthOf(dictionaries_);

    Builder builder(*this, only);
    builder.CollectEntries();
    const std::size_t budget = layout == Layout::kWholeWords
                                   ? SIZE_MAX
                                   : kExpansionPerDictionaryByte * dictionary_bytes + kExpansionAllowance;
    layout_ = layout != Layout::kStems && builder.ExpandWholeWords(budget) ? Layout::kWholeWords
                                                                          : Layout::kStems;
    if (layout_ == Layout::kStems) builder.ExpandStems();
    builder.WriteTable();
    indexed_entries_ = builder.entries.size();
    return true;
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
}
