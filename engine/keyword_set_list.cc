#include "engine/keyword_set_list.h"

#include <algorithm>
#include <new>

#include "engine/text_stems.h"

namespace {

// Walking an entry to test its stem against a text's costs about this
// many times less than writing it into the full matcher (engine_bench:
// some 5 ns against 410-460 ns, at 50 and at 300 sets).
constexpr std::uint64_t kEntriesWalkedPerEntryBuilt = 96;

}  // namespace

std::ptrdiff_t KeywordSetList::Find(std::string_view name_tag) const {
  for (std::size_t i = 0; i < sets_.size(); ++i) {
    if (sets_[i]->name_tag() == name_tag) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

void KeywordSetList::Put(std::size_t position, std::unique_ptr<KeywordSet> set) {
  // The matcher refers to the sets' dictionaries; drop it before any goes.
  matcher_valid_ = false;
  matcher_.Clear();
  text_matcher_cost_ = 0;
  // The set is compiled: the compiler's dedup index is no longer needed.
  set->dictionary().ReleaseBlockDedupIndex();
  if (position == sets_.size()) {
    sets_.push_back(std::move(set));
  } else {
    sets_[position] = std::move(set);
  }
}

std::vector<const KeywordDictionary*> KeywordSetList::IndexedDictionaries() const {
  const std::size_t indexed = std::min(sets_.size(), kMaxIndexedSets);
  std::vector<const KeywordDictionary*> dictionaries;
  dictionaries.reserve(indexed);
  for (std::size_t i = 0; i < indexed; ++i) dictionaries.push_back(&sets_[i]->dictionary());
  return dictionaries;
}

std::size_t KeywordSetList::IndexedEntryCount() const {
  std::size_t entries = 0;
  for (std::size_t i = 0; i < std::min(sets_.size(), kMaxIndexedSets); ++i) {
    entries += static_cast<std::size_t>(std::max(0, sets_[i]->dictionary().entry_count()));
  }
  return entries;
}

bool KeywordSetList::BuildFullMatcher() const {
  if (matcher_valid()) return true;
  try {
    const bool built = matcher_.Build(IndexedDictionaries());
    matcher_valid_.store(built, std::memory_order_release);
    return built;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool KeywordSetList::EnsureMatcher() {
  const std::lock_guard<std::mutex> lock(build_mutex_);
  return BuildFullMatcher();
}

const KeywordMatcher* KeywordSetList::MatcherFor(std::string_view text,
                                                 KeywordMatcher* text_matcher) const {
  if (matcher_valid()) return &matcher_;
  try {
    const std::vector<const KeywordDictionary*> dictionaries = IndexedDictionaries();
    const std::uint64_t full_cost = IndexedEntryCount();
    const TextStems stems(text, static_cast<std::size_t>(KeywordMatcher::MaxEndingLengthOf(dictionaries)));
    // A text's own matcher keeps at most one entry per distinct stem of
    // the text, or every entry.
    const std::uint64_t text_cost =
        full_cost / kEntriesWalkedPerEntryBuilt + std::min<std::uint64_t>(stems.size(), full_cost);
    if (text_matcher_cost_.load(std::memory_order_relaxed) + text_cost >= full_cost) {
      std::unique_lock<std::mutex> lock(build_mutex_, std::try_to_lock);
      if (lock.owns_lock()) return BuildFullMatcher() ? &matcher_ : nullptr;
    }
    // Keyed by stem: for one short text, writing its entries' words out
    // costs more than the look-ups per split that it saves.
    if (!text_matcher->BuildFor(dictionaries, stems, KeywordMatcher::Layout::kStems)) return nullptr;
    text_matcher_cost_.fetch_add(full_cost / kEntriesWalkedPerEntryBuilt + text_matcher->entry_count(),
                                 std::memory_order_relaxed);
    return text_matcher;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
