// Why a text got its template: the keyword sets ranked by their weight for
// the text, with the words of the text that matched each, computed by an
// engine of the program's own (the static engine library) loaded with the
// sets the analyzer loads: the direction's keyword files under their name
// tags (automatic analyzer), or the templates' "SDBWORDS" word lists as
// keyword source text under the template names (semi-automatic analyzer).
//
// After Load, Explain only reads: one explainer may serve many threads.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/group_weights.h"
#include "engine/keyword_set_list.h"
#include "template_store/store_content.h"
#include "tools/vorlex_tmpl/data/direction_data.h"

// UTF-8.
struct ExplainedSet {
  std::string name_tag;
  std::int32_t weight = 0;
  std::vector<std::string> words;  // distinct, in text order
};

class KeywordExplainer {
 public:
  // The automatic analyzer's sets.
  bool LoadKeywordFiles(std::int32_t dir_id, const DirectionData& data, std::string* error);
  // The semi-automatic analyzer's sets (as a set of a name tag already
  // loaded is replaced, a later template of the same name wins).
  void LoadWordLists(const StoreDirection& direction);

  // The sets with a weight above 0 for `ansi_text`, highest first (equal
  // weights in set order); with `word_count`, the words of the text as the
  // engine sees them (CountTextWords) in *word_count.
  std::vector<ExplainedSet> Explain(std::string_view ansi_text, std::size_t* word_count = nullptr) const;
  // The mean weight of the words of the set named `name_tag` (UTF-8): of
  // its entries that stand alone with a group of their own, phrases not
  // counted; 0 for an unknown set or one without such entries.
  double MeanWordWeight(std::string_view name_tag) const;

 private:
  void Finish();

  std::int32_t dir_id_ = 0;
  KeywordSetList sets_;
  // By set index: each worked out once, by the first thread that asks.
  struct MeanWeight {
    std::once_flag once;
    double value = 0;
  };
  mutable std::vector<MeanWeight> mean_word_weights_;
  GroupWeights group_weights_ = InitialGroupWeights();
};
