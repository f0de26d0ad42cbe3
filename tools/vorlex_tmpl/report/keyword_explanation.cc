/*
 * Loads one keyword set per name tag, from compiled files or from word lists, and then scores
 * texts against all of them to show which words gave each set its weight. Both loaders fill the
 * shared set list and end in Finish, which sizes the cache of mean weights to match, so loading
 * has to be over before other threads call in. Tags, texts and matched words are ANSI inside and
 * are converted to and from UTF-8 at the edges.
 */
#include "tools/vorlex_tmpl/report/keyword_explanation.h"

#include <algorithm>
#include <set>

#include "engine/keyword_entry.h"
#include "engine/normalize_text.h"
#include "engine/score_text.h"
#include "platform/codepage/codepage.h"
#include "tools/vorlex_tmpl/data/demo_content.h"
#include "tools/vorlex_tmpl/report/analysis_confidence.h"

namespace {

// Averages over dictionary entries, not over matches in a text: weights 5, 5 and 1 give 11 / 3. An
// entry that does not decode ends the walk, and the mean covers those before it.
double MeanOwnGroupWeight(const KeywordDictionary& dictionary, const GroupWeights& weights) {
  const ByteBuffer& entries = dictionary.entries();
  const std::uint8_t* limit = entries.data() + entries.size();
  double sum = 0;
  std::size_t words = 0;
  KeywordEntryView entry;
  for (const std::uint8_t* p = dictionary.FirstEntry(); p != nullptr;
       p = dictionary.NextEntry(p)) {
    if (DecodeKeywordEntry(p, limit, &entry) == nullptr) break;
    // Such an entry only begins phrases and is no word by itself, so it has no weight to add.
    if (!entry.has_own_group) continue;
    sum += GroupWeight(weights, entry.own_group);
    ++words;
  }
  return words == 0 ? 0.0 : sum / static_cast<double>(words);
}

}  // namespace

// A once_flag can be neither copied nor moved, so the vector cannot be resized; a new one is built
// at full size, which also discards means from an earlier load.
void KeywordExplainer::Finish() {
  // Each set's mean is worked out when first asked for: a run names few.
  mean_word_weights_ = std::vector<MeanWeight>(sets_.size());
}

bool KeywordExplainer::LoadKeywordFiles(std::int32_t dir_id, const DirectionData& data,
                                        std::string* error) {
  dir_id_ = dir_id;
  for (const TemplateEntry& entry : data.entries) {
    const std::ptrdiff_t existing = sets_.Find(entry.name_tag);
    // A known tag keeps its index and its set is replaced, while a new tag goes to the end: LAW,
    // MED, LAW take 0, 1, 0.
    const std::size_t index = existing >= 0 ? static_cast<std::size_t>(existing) : sets_.size();
    auto set =
        std::make_unique<KeywordSet>(dir_id, static_cast<std::uint32_t>(index), entry.name_tag);
    const std::string path = data.folder_path + entry.keyword_file_name;
    if (set->LoadFromFile(path) != kKeywordSetLoaded) {
      *error = "cannot load the keyword file " + Utf8FromAnsi(path);
      // Sets put in before the failing file stay in the list, and Finish is not reached.
      return false;
    }
    sets_.Put(index, std::move(set));
  }
  Finish();
  return true;
}

void KeywordExplainer::LoadWordLists(const StoreDirection& direction) {
  dir_id_ = direction.dir_id;
  for (const StoreTemplate& item : direction.templates) {
    auto words = item.streams.find(kWordsStreamName);
    if (words == item.streams.end()) continue;
    const std::string tag = AnsiFromUtf8(item.name);
    const std::ptrdiff_t existing = sets_.Find(tag);
    const std::size_t index = existing >= 0 ? static_cast<std::size_t>(existing) : sets_.size();
    auto set =
        std::make_unique<KeywordSet>(direction.dir_id, static_cast<std::uint32_t>(index), tag);
    set->LoadFromText(words->second);
    sets_.Put(index, std::move(set));
  }
  Finish();
}

double KeywordExplainer::MeanWordWeight(std::string_view name_tag) const {
  const std::ptrdiff_t index = sets_.Find(AnsiFromUtf8(name_tag));
  if (index < 0 || static_cast<std::size_t>(index) >= mean_word_weights_.size()) return 0.0;
  MeanWeight& mean = mean_word_weights_[static_cast<std::size_t>(index)];
  // Concurrent callers for one set wait here until the first has stored the mean, which is why a
  // const method may write it.
  std::call_once(mean.once, [&] {
    mean.value = MeanOwnGroupWeight(sets_.set(static_cast<std::size_t>(index)).dictionary(), group_weights_);
  });
  return mean.value;
}

std::vector<ExplainedSet> KeywordExplainer::Explain(std::string_view ansi_text,
                                                    std::size_t* word_count) const {
  const std::string text = NormalizeText(ansi_text, dir_id_, kTextMode);
  // Counted ahead of scoring, so the caller gets the count even when the result is empty.
  if (word_count != nullptr) *word_count = CountTextWords(text);
  std::vector<std::int32_t> scores(std::max<std::size_t>(sets_.size(), 1), 0);
  std::vector<std::vector<std::string>> words(sets_.size());
  // The words met so far, per set, as the text spells them.
  std::vector<std::set<std::string, std::less<>>> seen(sets_.size());
  // Local to the call, so concurrent calls share no scratch matcher; it must live until ScoreText
  // is done with the pointer.
  KeywordMatcher text_matcher;
  const KeywordMatcher* matcher = sets_.MatcherFor(text, &text_matcher);
  // Positions and lengths refer to the normalised text. The ordered set only detects repeats,
  // while the vector keeps first-seen order.
  const auto note_words = [&](std::size_t position, std::span<const KeywordMatch> matches) {
    for (const KeywordMatch& match : matches) {
      if (match.set_index >= words.size()) continue;
      const std::string_view word = std::string_view(text).substr(position, match.length);
      auto& set_seen = seen[match.set_index];
      const auto at = set_seen.lower_bound(word);
      if (at != set_seen.end() && *at == word) continue;
      set_seen.emplace_hint(at, word);
      words[match.set_index].push_back(Utf8FromAnsi(word));
    }
  };
  if (matcher == nullptr || !ScoreText(*matcher, text, group_weights_, scores, note_words)) return {};
  std::vector<ExplainedSet> ranked;
  for (std::size_t i = 0; i < sets_.size(); ++i) {
    if (scores[i] <= 0) continue;
    ranked.push_back({Utf8FromAnsi(sets_.set(i).name_tag()), scores[i], std::move(words[i])});
  }
  // Stability keeps equal weights in set order: scores 5, 0, 25, 5 rank sets 2, 0, 3.
  std::stable_sort(ranked.begin(), ranked.end(), [](const ExplainedSet& a, const ExplainedSet& b) {
    return a.weight > b.weight;
  });
  return ranked;
}
