// KeywordEngine: the keyword text analysis engine's object logic, free of
// any component plumbing. The component class converts BSTR and VARIANT
// arguments (strings to the ANSI code page, optional arguments to the
// parameters below) and delegates every member here; what this returns is
// what the interface returns.
//
// Life: uninitialised (DirID <= 0) -> Initialize(>0) -> empty -> a load ->
// loaded -> Analyze -> analysed. Loads and Analyze need DirID > 0; a load
// or a failed Analyze discards the results of the last Analyze.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/group_weights.h"
#include "engine/keyword_set_list.h"
#include "platform/com/hresult.h"

// Loads and analyses asked for while DirID is not greater than 0.
constexpr HRESULT kEngineNotInitialized = MakeHresult(0x800F0000);
// GetCountNorm counts the ranked entries whose weight is at least this.
constexpr std::int32_t kRankedThreshold = 2;
// The score buffer always has room for at least this many sets.
constexpr std::size_t kMinScoreBufferSets = 1024;

// The reload flag of LoadFromFile from an integer or boolean argument: its
// low 16 bits as a signed number, non-zero meaning true.
inline bool ReloadFlagFromValue(std::int32_t value) { return static_cast<std::int16_t>(value) != 0; }

class KeywordEngine {
 public:
  KeywordEngine();
  ~KeywordEngine();
  KeywordEngine(const KeywordEngine&) = delete;  // owns the sets
  KeywordEngine& operator=(const KeywordEngine&) = delete;

  // A new value first does what Reset does; every value is accepted. S_OK.
  HRESULT Initialize(std::int32_t dir_id);

  // Loads the file `path` (ANSI, Windows-style) under `name_tag`, or under
  // the upper-cased path when name_tag is null. An existing set of that tag
  // is replaced when `reload`, else nothing loads (*index = -1). A file that
  // is missing or does not read leaves the sets as they were: S_OK with
  // *index = -1. Otherwise *index = the set's position.
  HRESULT LoadFromFile(std::string_view path, const std::string* name_tag, bool reload,
                       std::int32_t* index);
  // Compiles keyword source text under `name_tag` (always reloading).
  HRESULT LoadFromString(std::string_view source, std::string_view name_tag, std::int32_t* index);

  // Scores `text` (ANSI) against every set and ranks them. E_FAIL (and no
  // results) when scoring fails. Without any set loaded: S_OK, no results.
  HRESULT Analyze(std::string_view text);

  // Per-set queries, by set index; E_FAIL out of range.
  HRESULT GetWeight(std::int32_t index, std::int32_t* weight) const;
  HRESULT GetNameTag(std::int32_t index, std::string* name_tag) const;
  std::int32_t GetCount() const;
  std::int32_t BestIndex() const;
  HRESULT BestNameTag(std::string* name_tag) const;

  // Ranked queries, by rank (0 = highest weight); E_FAIL out of range.
  HRESULT GetNameTagNorm(std::int32_t rank, std::string* name_tag) const;
  HRESULT GetWeightNorm(std::int32_t rank, std::int32_t* weight) const;
  HRESULT GetIndexNorm(std::int32_t rank, std::int32_t* index) const;
  std::int32_t GetCountNorm() const;

  // The engine keeps no record of the words behind a weight: for a valid
  // index, S_OK and an empty text; E_FAIL out of range.
  HRESULT GetAffectedWords(std::int32_t index, std::string* words) const;

  // Group weights 0..1023; E_FAIL out of range. Take effect at the next
  // Analyze.
  HRESULT SetGroupWeight(std::int32_t index, std::int32_t weight);
  HRESULT GetGroupWeight(std::int32_t index, std::int32_t* weight) const;

  // Drops every set, the matcher and the results; DirID, the group weights
  // and the ranked threshold stay.
  void Reset();

  std::int32_t dir_id() const { return dir_id_; }

 private:
  struct RankedEntry {
    std::int32_t weight;
    std::int32_t set_index;
  };
  enum class Source { kFile, kText };

  HRESULT Load(Source source, std::string_view text_or_path, std::string name_tag, bool reload,
               std::int32_t* index);
  void DiscardResults();
  bool HasResult(std::int32_t index) const { return index >= 0 && index < result_count_; }

  std::unique_ptr<KeywordSetList> set_list_;
  std::int32_t dir_id_ = 0;
  std::int32_t ranked_threshold_ = kRankedThreshold;
  GroupWeights group_weights_;
  // Invariant: result_count_ > 0 exactly when both lists hold that many.
  std::int32_t result_count_ = 0;
  std::vector<std::int32_t> weights_;
  std::vector<RankedEntry> ranked_;
};
