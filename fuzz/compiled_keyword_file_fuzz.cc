// Fuzz target: the bytes of a compiled keyword file. A file the reader
// accepts must encode again to a file that reads back to the same bytes,
// and scoring texts against it (a fixed text, and one made of its own stems
// and the input's bytes) must stay inside its buffers: a damaged file is
// refused or gives scores, never a read outside what it holds.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/compiled_keyword_file.h"
#include "engine/group_weights.h"
#include "engine/keyword_entry.h"
#include "engine/keyword_set_list.h"
#include "engine/normalize_text.h"
#include "engine/score_text.h"
#include "engine/text_stems.h"

namespace {

constexpr std::int32_t kDirId = 1;
constexpr std::size_t kScoreSlots = 1024;
constexpr std::size_t kMaxStemText = 1 << 16;
constexpr char kFixedText[] =
    "The bank account is open . Two accounts , one data bases ! car cars dealer "
    "e - mail / post stol stolom a b c ";

// Every stem of the dictionary followed by a few bytes of the input, so that
// heads, endings and tails are all reached.
std::string TextOfStems(const KeywordDictionary& dictionary, std::span<const std::uint8_t> input) {
  std::string text;
  std::size_t cursor = 0;
  for (const std::uint8_t* e = dictionary.FirstEntry(); e != nullptr && text.size() < kMaxStemText;
       e = dictionary.NextEntry(e)) {
    text.append(reinterpret_cast<const char*>(EntryStem(e)), EntryStemLength(e));
    if (!input.empty()) {
      const std::size_t extra = input[cursor % input.size()] % 8;
      for (std::size_t i = 1; i <= extra; ++i) {
        text.push_back(static_cast<char>(input[(cursor + i) % input.size()]));
      }
      cursor += extra + 1;
    }
    text.push_back(' ');
  }
  text.append(reinterpret_cast<const char*>(input.data()), input.size());
  return text;
}

// Scores `text` with a matcher of the text's own entries and with the
// full matcher; the two must agree.
void Score(KeywordSetList& sets, std::string_view text) {
  std::vector<std::int32_t> own_scores(kScoreSlots, 0);
  std::vector<std::int32_t> full_scores(kScoreSlots, 0);
  const std::vector<const KeywordDictionary*> dictionaries = {&sets.set(0).dictionary()};
  const TextStems stems(text, static_cast<std::size_t>(KeywordMatcher::MaxEndingLengthOf(dictionaries)));
  KeywordMatcher own;
  if (!own.BuildFor(dictionaries, stems) || !sets.EnsureMatcher()) return;
  const bool own_scored = ScoreText(own, text, InitialGroupWeights(), own_scores);
  const bool full_scored = ScoreText(sets.matcher(), text, InitialGroupWeights(), full_scores);
  if (own_scored != full_scored || (full_scored && own_scores != full_scores)) std::abort();
  ScoreText(sets, text, InitialGroupWeights(), own_scores);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  auto set = std::make_unique<KeywordSet>(kDirId, 0, "set0");
  if (!DecodeCompiledKeywordFile(input, &set->dictionary())) {
    if (set->dictionary().entry_count() != 0 || !set->dictionary().entries().empty()) std::abort();
    return 0;
  }

  const ByteBuffer encoded = EncodeCompiledKeywordFile(set->dictionary());
  KeywordDictionary again;
  if (!DecodeCompiledKeywordFile(encoded, &again)) std::abort();
  if (EncodeCompiledKeywordFile(again) != encoded) std::abort();

  const std::string stems = TextOfStems(set->dictionary(), input);
  KeywordSetList sets;
  sets.Put(0, std::move(set));
  Score(sets, kFixedText);
  Score(sets, stems);  // as it stands: the matcher must take any bytes
  Score(sets, NormalizeText(stems, kDirId, kTextMode));
  return 0;
}
