#include "engine/keyword_set_list.h"

#include <algorithm>
#include <new>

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
  if (position == sets_.size()) {
    sets_.push_back(std::move(set));
  } else {
    sets_[position] = std::move(set);
  }
}

bool KeywordSetList::EnsureMatcher() {
  if (matcher_valid_) return true;
  const std::size_t indexed = std::min(sets_.size(), kMaxIndexedSets);
  std::vector<const KeywordDictionary*> dictionaries;
  try {
    dictionaries.reserve(indexed);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t i = 0; i < indexed; ++i) {
    // Matching begins: the compiler's dedup index is no longer needed.
    sets_[i]->dictionary().ReleaseBlockDedupIndex();
    dictionaries.push_back(&sets_[i]->dictionary());
  }
  matcher_valid_ = matcher_.Build(dictionaries);
  return matcher_valid_;
}
