// KeywordSetList: the engine's loaded keyword sets, in set-index order, and
// the matchers over the first 1024 of them.
//
// Sets are only appended or replaced in place, so a set index stays valid
// for the life of the list. Every change invalidates the matcher, which is
// rebuilt before the next scoring.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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
  bool matcher_valid() const { return matcher_valid_.load(std::memory_order_acquire); }
  const KeywordMatcher& matcher() const { return matcher_; }

  // The matcher to score the normalised `text` with. The full matcher
  // costs a build of every entry; a matcher of the entries the text can
  // match (KeywordMatcher::BuildFor) costs a walk over the entries and a
  // build of the few it keeps. Texts get matchers of their own, built into
  // *text_matcher, until what those cost adds up to what the full matcher
  // costs; then the full one is built, once, and serves every later text.
  // A run of one short text never builds it; a long run pays at most about
  // twice the full build. Null when memory runs out. Safe to call from
  // several threads at once, each with its own text_matcher, while no set
  // changes.
  const KeywordMatcher* MatcherFor(std::string_view text, KeywordMatcher* text_matcher) const;

 private:
  std::vector<const KeywordDictionary*> IndexedDictionaries() const;
  std::size_t IndexedEntryCount() const;
  // Builds the full matcher if no thread has; false when it cannot be built.
  bool BuildFullMatcher() const;

  std::vector<std::unique_ptr<KeywordSet>> sets_;
  // Built on first need (under build_mutex_), published by matcher_valid_.
  mutable KeywordMatcher matcher_;
  mutable std::atomic<bool> matcher_valid_ = false;
  // Guards building matcher_; scorers that find it taken go on with
  // matchers of their own texts.
  mutable std::mutex build_mutex_;
  // What the texts' own matchers have cost so far, in entries built.
  mutable std::atomic<std::uint64_t> text_matcher_cost_ = 0;
};
