/*
 * Holds keyword sets loaded under name tags, scores a text against them and answers queries from
 * the results it keeps. Results exist only between a successful Analyze and the next load, Analyze
 * or Reset, so the set indexes in them still match the list. Running out of memory in a load or in
 * Analyze comes back as E_OUTOFMEMORY instead of an exception.
 */
#include "engine/keyword_engine.h"

#include <algorithm>
#include <new>

#include "engine/normalize_text.h"
#include "engine/score_text.h"
#include "platform/codepage/codepage.h"

KeywordEngine::KeywordEngine() : group_weights_(InitialGroupWeights()) {}

KeywordEngine::~KeywordEngine() { Reset(); }

HRESULT KeywordEngine::Initialize(std::int32_t dir_id) {
  // Each set was built with the DirID in force at its load, so a new value drops them all;
  // repeating the current value keeps sets and results.
  if (dir_id != dir_id_) Reset();
  dir_id_ = dir_id;
  return S_OK;
}

void KeywordEngine::Reset() {
  set_list_.reset();
  DiscardResults();
}

void KeywordEngine::DiscardResults() {
  // The count and both lists go together: HasResult looks at the count, BestIndex at the ranked
  // list.
  result_count_ = 0;
  weights_ = {};
  ranked_ = {};
}

HRESULT KeywordEngine::LoadFromFile(std::string_view path, const std::string* name_tag,
                                    bool reload, std::int32_t* index) {
  if (dir_id_ <= 0) return kEngineNotInitialized;
  try {
    DiscardResults();
    // The same path in another letter case gives the same tag and so meets the set loaded before;
    // a tag from the caller is passed on as it is.
    std::string tag = name_tag != nullptr ? *name_tag : UpperAnsi(path);
    return Load(Source::kFile, path, std::move(tag), reload, index);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT KeywordEngine::LoadFromString(std::string_view source, std::string_view name_tag,
                                      std::int32_t* index) {
  if (dir_id_ <= 0) return kEngineNotInitialized;
  try {
    DiscardResults();
    return Load(Source::kText, source, std::string(name_tag), /*reload=*/true, index);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT KeywordEngine::Load(Source source, std::string_view text_or_path, std::string name_tag,
                            bool reload, std::int32_t* index) {
  if (!set_list_) set_list_ = std::make_unique<KeywordSetList>();
  const std::ptrdiff_t found = set_list_->Find(name_tag);
  // S_OK alone does not mean that a set was loaded; the caller has to look at *index.
  if (found >= 0 && !reload) {
    *index = -1;
    return S_OK;
  }
  // With three sets, a new tag gets position 3, while a known one keeps its place, so the other
  // indexes do not move.
  const std::size_t target = found >= 0 ? static_cast<std::size_t>(found) : set_list_->size();
  // The new set is filled apart from the list and put in only at the end, so a file that fails to
  // load leaves the old set in place.
  auto set = std::make_unique<KeywordSet>(dir_id_, static_cast<std::uint32_t>(target),
                                          std::move(name_tag));
  if (source == Source::kText) {
    set->LoadFromText(text_or_path);  // whatever compiled stays
  } else if (set->LoadFromFile(text_or_path) != kKeywordSetLoaded) {
    *index = -1;
    return S_OK;
  }
  set_list_->Put(target, std::move(set));
  *index = static_cast<std::int32_t>(target);
  return S_OK;
}

HRESULT KeywordEngine::Analyze(std::string_view text) {
  if (dir_id_ <= 0) return kEngineNotInitialized;
  DiscardResults();
  if (!set_list_) return S_OK;
  try {
    const std::string normal = NormalizeText(text, dir_id_, kTextMode);
    const std::size_t count = set_list_->size();
    std::vector<std::int32_t> scores(std::max(count, kMinScoreBufferSets), 0);
    if (!ScoreText(*set_list_, normal, group_weights_, scores)) return E_FAIL;
    // The list can exist and be empty after a first file load that failed, since Load creates it
    // before reading.
    if (count == 0) return S_OK;

    // Weights 3, 7, 7 rank as sets 1, 2, 0.
    std::vector<RankedEntry> ranked(count);
    for (std::size_t i = 0; i < count; ++i) {
      ranked[i] = {scores[i], static_cast<std::int32_t>(i)};
    }
    // Equal weights keep set-index order, so the lowest index wins a tie.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RankedEntry& a, const RankedEntry& b) { return a.weight > b.weight; });
    // Cuts the buffer of at least 1024 scores to one per set. The members are filled only from
    // here on, so a failure above leaves no partial results.
    scores.resize(count);
    weights_ = std::move(scores);
    ranked_ = std::move(ranked);
    result_count_ = static_cast<std::int32_t>(count);
    return S_OK;
  } catch (const std::bad_alloc&) {
    DiscardResults();
    return E_OUTOFMEMORY;
  }
}

HRESULT KeywordEngine::GetWeight(std::int32_t index, std::int32_t* weight) const {
  if (!HasResult(index)) return E_FAIL;
  *weight = weights_[index];
  return S_OK;
}

HRESULT KeywordEngine::GetNameTag(std::int32_t index, std::string* name_tag) const {
  // Checked against the list, not the results, so name tags can be read before any Analyze.
  if (!set_list_ || index < 0 || static_cast<std::size_t>(index) >= set_list_->size()) {
    return E_FAIL;
  }
  try {
    *name_tag = set_list_->set(index).name_tag();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

std::int32_t KeywordEngine::GetCount() const {
  return set_list_ ? static_cast<std::int32_t>(set_list_->size()) : 0;
}

std::int32_t KeywordEngine::BestIndex() const {
  // The list is sorted, so if the first weight is not positive, no set matched well enough to be
  // best.
  if (ranked_.empty() || ranked_[0].weight <= 0) return -1;
  return ranked_[0].set_index;
}

HRESULT KeywordEngine::BestNameTag(std::string* name_tag) const {
  const std::int32_t best = BestIndex();
  if (best < 0) return E_FAIL;
  return GetNameTag(best, name_tag);
}

HRESULT KeywordEngine::GetNameTagNorm(std::int32_t rank, std::string* name_tag) const {
  if (!HasResult(rank)) return E_FAIL;
  return GetNameTag(ranked_[rank].set_index, name_tag);
}

HRESULT KeywordEngine::GetWeightNorm(std::int32_t rank, std::int32_t* weight) const {
  if (!HasResult(rank)) return E_FAIL;
  *weight = ranked_[rank].weight;
  return S_OK;
}

HRESULT KeywordEngine::GetIndexNorm(std::int32_t rank, std::int32_t* index) const {
  if (!HasResult(rank)) return E_FAIL;
  *index = ranked_[rank].set_index;
  return S_OK;
}

std::int32_t KeywordEngine::GetCountNorm() const {
  // Ranks are in falling order, so counting stops at the first weight below the threshold: 7, 3, 1
  // gives 2. A lone set of weight 1 counts 0 here, though BestIndex still names it.
  std::int32_t count = 0;
  while (count < result_count_ && ranked_[count].weight >= ranked_threshold_) ++count;
  return count;
}

HRESULT KeywordEngine::GetAffectedWords(std::int32_t index, std::string* words) const {
  if (!HasResult(index)) return E_FAIL;
  words->clear();
  return S_OK;
}

HRESULT KeywordEngine::SetGroupWeight(std::int32_t index, std::int32_t weight) {
  if (index < 0 || static_cast<std::size_t>(index) >= kGroupWeightCount) return E_FAIL;
  // Results already kept are not recomputed.
  group_weights_[index] = weight;
  return S_OK;
}

HRESULT KeywordEngine::GetGroupWeight(std::int32_t index, std::int32_t* weight) const {
  if (index < 0 || static_cast<std::size_t>(index) >= kGroupWeightCount) return E_FAIL;
  *weight = group_weights_[index];
  return S_OK;
}
