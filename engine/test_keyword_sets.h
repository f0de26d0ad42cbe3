// For the tests: keyword set lists from keyword source texts, and scores.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/group_weights.h"
#include "engine/keyword_set_list.h"
#include "engine/normalize_text.h"
#include "engine/score_text.h"

constexpr std::int32_t kTestDirId = 1;

// One set per source, each loaded as LoadFromString does.
inline std::unique_ptr<KeywordSetList> SetListOf(const std::vector<std::string>& sources) {
  auto list = std::make_unique<KeywordSetList>();
  for (const std::string& source : sources) {
    auto set = std::make_unique<KeywordSet>(kTestDirId, static_cast<std::uint32_t>(list->size()),
                                            "set" + std::to_string(list->size()));
    set->LoadFromText(source);
    list->Put(list->size(), std::move(set));
  }
  return list;
}

// A list of one set whose dictionary `fill` fills; null when fill fails.
template <class Fill>
std::unique_ptr<KeywordSetList> SetListFilledBy(Fill fill) {
  auto set = std::make_unique<KeywordSet>(kTestDirId, 0, "set0");
  if (!fill(&set->dictionary())) return nullptr;
  auto list = std::make_unique<KeywordSetList>();
  list->Put(0, std::move(set));
  return list;
}

inline std::vector<const KeywordDictionary*> DictionariesOf(const KeywordSetList& list) {
  std::vector<const KeywordDictionary*> dictionaries;
  for (std::size_t i = 0; i < list.size(); ++i) dictionaries.push_back(&list.set(i).dictionary());
  return dictionaries;
}

// The scores of `text` (normalised in text mode here), one per set; empty
// when scoring fails.
inline std::vector<std::int32_t> ScoresOf(KeywordSetList& list, const std::string& text,
                                          const GroupWeights& weights = InitialGroupWeights()) {
  std::vector<std::int32_t> scores(std::max<std::size_t>(list.size(), 1024), 0);
  if (!ScoreText(list, NormalizeText(text, kTestDirId, kTextMode), weights, scores)) return {};
  scores.resize(list.size());
  return scores;
}
