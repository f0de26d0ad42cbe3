// KeywordSetList: the engine's loaded keyword sets, in set-index order, and
// the one matcher over the first 1024 of them.
//
// Sets are only appended or replaced in place, so a set index stays valid
// for the life of the list. Every change invalidates the matcher, which is
// rebuilt before the next scoring.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/keyword_matcher.h"
#include "engine/keyword_set.h"

class KeywordSetList {
 public:
  KeywordSetList() = default;
  KeywordSetList(const KeywordSetList&) = delete;  // owns the sets
  KeywordSetList& operator=(const KeywordSetList&) = delete;

  std::size_t size() const { return sets_.size(); }
  const KeywordSet& set(std::size_t index) const { return *sets_[index]; }

  // The position of the first set whose name tag equals `name_tag` (byte
  // for byte), or -1.
  std::ptrdiff_t Find(std::string_view name_tag) const;

  // Appends `set` when position == size(), else replaces (and destroys) the
  // set at `position`. REQUIRES: position <= size().
  void Put(std::size_t position, std::unique_ptr<KeywordSet> set);

  // Builds the matcher over sets 0..1023 unless it is valid; false when it
  // cannot be built.
  bool EnsureMatcher();
  bool matcher_valid() const { return matcher_valid_; }
  const KeywordMatcher& matcher() const { return matcher_; }

 private:
  std::vector<std::unique_ptr<KeywordSet>> sets_;
  KeywordMatcher matcher_;
  bool matcher_valid_ = false;
};
