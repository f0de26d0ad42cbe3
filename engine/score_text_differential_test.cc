// ScoreText against the plain reference reading of the matching rules, on
// generated keyword sources and texts.
#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "engine/compiled_keyword_file.h"
#include "engine/keyword_entry.h"
#include "engine/reference_matcher.h"
#include "engine/score_text.h"
#include "engine/test_keyword_sets.h"
#include "engine/text_stems.h"
#include "engine/text_words.h"

namespace {

// Every draw comes from one seeded engine, so a case is rebuilt by the same calls in the same
// order; one more draw anywhere shifts all that follow. Call Source() before Text(): the sources
// leave their words in used_, from which Text() takes most of its tokens. With used_ empty, a text
// holds only fresh words and marks.
class CaseGenerator {
 public:
  explicit CaseGenerator(std::uint32_t seed) : random_(seed) {}

  // Gives 0 to 9 lines, so an empty source is among the cases. Each line is a head, then perhaps a
  // space and a tail, then perhaps "|" and a group, with both kinds of line end mixed.
  std::string Source() {
    std::string source;
    std::string head;
    const int lines = Pick(0, 9);
    for (int i = 0; i < lines; ++i) {
      // Keeping the head 45 times in 100 puts several tails and groups under one head. The empty
      // test makes the first line draw one.
      if (head.empty() || Chance(55)) head = Head();
      std::string line = head;
      if (Chance(55)) line += " " + Tail();
      if (Chance(55)) line += "|" + Group();
      source += line + (Chance(80) ? "\r\n" : "\n");
    }
    return source;
  }

  std::string Text() {
    std::string text;
    const int tokens = Pick(1, 40);
    for (int i = 0; i < tokens; ++i) {
      if (i > 0) text += Chance(90) ? " " : "\r\n";
      const int kind = Pick(0, 9);
      // Of ten kinds, 0 to 5 reuse a source word, 6 and 7 make a new one, 8 and 9 add a mark. The
      // empty test also guards the Pick below, whose upper bound would otherwise be -1.
      if (kind < 6 && !used_.empty()) {
        text += used_[Pick(0, static_cast<int>(used_.size()) - 1)];
        // An added ending can turn a stem into one of its listed forms or into a word no source
        // has: "ab" becomes "abs".
        if (Chance(40)) text += Ending();
      } else if (kind < 8) {
        text += Word();
      } else {
        static const char* const kMarks[] = {",", ".", "-", "/", "!", "(", "\"", " - ", " / "};
        text += kMarks[Pick(0, 8)];
      }
    }
    // Capitals come last, so reused words get them too. The bytes \xE0 and \xF1 fall outside 'a'
    // to 'z' whether char is signed or not, and stay as they are.
    for (char& c : text) {
      if (c >= 'a' && c <= 'z' && Chance(5)) c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
  }

  GroupWeights Weights() {
    GroupWeights weights = InitialGroupWeights();
    if (Chance(30)) {
      // The eight draws may hit one slot twice. Negative weights make the rounding of the mean
      // matter: -3 and -2 in one group sum to -5, and -5 / 2 must give -2, not -3. Slot 10 can be
      // drawn, so the table needs at least 11 weights.
      for (int i = 0; i < 8; ++i) weights[Pick(0, 10)] = Pick(-6, 9);
    }
    return weights;
  }

 private:
  // Both bounds are included, and low must not exceed high. A Pick into a literal array ends at
  // its last index, so a changed array needs a changed bound.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Pick(0, 99) < percent; }

  std::string Word() {
    // A small alphabet, so that words, stems and endings meet often.
    static const char* const kLetters[] = {"a", "b", "c", "s", "d", "\xE0", "\xF1"};
    std::string word;
    // One to three letters out of seven make 7 + 49 + 343 = 399 words in all, few enough for
    // unrelated draws to collide.
    const int length = Pick(1, 3);
    for (int i = 0; i < length; ++i) word += kLetters[Pick(0, 6)];
    return word;
  }

  std::string Ending() {
    static const char* const kEndings[] = {"", "s", "a", "as", "\xEE\xE2", "b", "sd"};
    return kEndings[Pick(0, 6)];
  }

  // Builds a list such as "{ab,abs,abas}". Forms are not made distinct, and the empty ending gives
  // the stem itself. Now and then a form is an unrelated word, so the list need not share a stem.
  std::string Variants(const std::string& stem) {
    std::string list = "{";
    const int forms = Pick(2, 4);
    for (int i = 0; i < forms; ++i) {
      if (i > 0) list += ",";
      list += Chance(15) ? Word() : stem + Ending();
    }
    return list + "}";
  }

  // heads_ lives as long as the generator, so a head can return in a later source or again in the
  // same one.
  std::string Head() {
    // The same head in several sets now and then.
    if (!heads_.empty() && Chance(20)) return heads_[Pick(0, static_cast<int>(heads_.size()) - 1)];
    std::string head = FreshHead();
    heads_.push_back(head);
    return head;
  }

  std::string FreshHead() {
    const std::string stem = Word();
    used_.push_back(stem);
    const int kind = Pick(0, 9);
    if (kind < 5) return stem;
    if (kind < 8) return Variants(stem);
    // Words joined by a hyphen or a slash.
    const std::string second = Word();
    const std::string joint = Chance(50) ? " - " : " / ";
    const std::string joined = stem + joint + second;
    // Texts get the spaced spelling, while the last return below writes the head without spaces,
    // joint[1] being the bare mark: the source has "ab/c" where a text has "ab / c".
    used_.push_back(joined);
    if (kind == 8) return "{" + joined + "," + joined + "s}";
    return stem + joint[1] + second;
  }

  std::string Tail() {
    std::string tail;
    const int words = Pick(1, 3);
    for (int i = 0; i < words; ++i) {
      if (i > 0) tail += " ";
      const std::string word = Word();
      used_.push_back(word);
      // Only the last word of a tail can become a variant list; the words before it stay plain.
      tail += (i == words - 1 && Chance(35)) ? Variants(word) : word;
    }
    return tail;
  }

  std::string Group() {
    // Besides plain numbers there are a negative one, one too large for 16 bits, a non-number and
    // an empty text, which leaves a bare "|" at the end of the line.
    static const char* const kGroups[] = {"0", "1", "2", "3", "4", "5", "7", "1500", "-2", "70000", "x", ""};
    return kGroups[Pick(0, 11)];
  }

  std::mt19937 random_;
  std::vector<std::string> used_;
  std::vector<std::string> heads_;
};

TEST(ScoreTextDifferentialTest, AgreesWithTheReferenceMatcher) {
  constexpr int kCases = 3000;
  int nonzero = 0;
  for (int n = 0; n < kCases; ++n) {
    // A failing case n can be run alone, since its seed depends on n only.
    CaseGenerator generate(static_cast<std::uint32_t>(1000 + n));
    std::vector<std::string> sources;
    const int sets = 1 + n % 4;
    for (int i = 0; i < sets; ++i) sources.push_back(generate.Source());
    const std::string text = NormalizeText(generate.Text(), kTestDirId, kTextMode);
    const GroupWeights weights = generate.Weights();
    auto list = SetListOf(sources);

    std::vector<std::int32_t> scores(1024, 0);
    const bool scored = ScoreText(*list, text, weights, scores);
    // ScoreText gets 1024 slots, more than the sets in use, while the reference returns one score
    // per dictionary; the vector is cut to that length before the two are compared.
    scores.resize(list->size());
    std::vector<std::int32_t> expected;
    const bool reference = ReferenceScoreText(DictionariesOf(*list), text, weights, &expected);
    ASSERT_EQ(scored, reference) << "case " << n;
    // Also reached when both sides returned false, so partial scores have to agree as well.
    ASSERT_EQ(scores, expected) << "case " << n << "\ntext: " << text << "\nfirst source:\n" << sources[0];
    for (std::int32_t s : scores) nonzero += s != 0;
  }
  // The generator must produce matches, or the comparison proves little.
  EXPECT_GT(nonzero, kCases / 2);
}

using Match = std::tuple<int, int, int>;  // length, set, group

// Keeps the order of the matches, so comparing two results checks the order of reporting as well
// as the content.
std::vector<Match> Tuples(std::span<const KeywordMatch> matches) {
  std::vector<Match> tuples;
  for (const KeywordMatch& m : matches) tuples.emplace_back(m.length, m.set_index, m.group);
  return tuples;
}

// The matches at every word start of `text` by each layout, against
// `expected` when given (else against each other).
// *matched counts the positions with matches.
void ExpectSameMatches(std::span<const KeywordDictionary* const> dictionaries, std::string_view text,
                       const ReferenceMatcher* expected, const std::string& what, int* matched) {
  KeywordMatcher whole;
  KeywordMatcher stems;
  ASSERT_TRUE(whole.Build(dictionaries, KeywordMatcher::Layout::kWholeWords));
  ASSERT_TRUE(stems.Build(dictionaries, KeywordMatcher::Layout::kStems));
  // Were one layout built in place of the other, the comparison below would set a layout against
  // itself and prove nothing.
  ASSERT_EQ(whole.layout(), KeywordMatcher::Layout::kWholeWords);
  ASSERT_EQ(stems.layout(), KeywordMatcher::Layout::kStems);
  // Matchers of only the entries the text can match, in both layouts:
  // at the word starts of the text they find what the full ones find.
  const TextStems text_stems(text, static_cast<std::size_t>(KeywordMatcher::MaxEndingLengthOf(dictionaries)));
  KeywordMatcher own_whole;
  KeywordMatcher own_stems;
  ASSERT_TRUE(own_whole.BuildFor(dictionaries, text_stems, KeywordMatcher::Layout::kWholeWords));
  ASSERT_TRUE(own_stems.BuildFor(dictionaries, text_stems, KeywordMatcher::Layout::kStems));
  ASSERT_LE(own_whole.entry_count(), whole.entry_count());
  MatchList whole_list;
  MatchList stems_list;
  MatchList own_list;
  std::vector<KeywordMatch> reference;
  for (std::size_t position = 0; position < text.size(); ++position) {
    const bool word_start =
        !IsWordSeparator(text[position]) && (position == 0 || IsWordSeparator(text[position - 1]));
    if (word_start) {
      const std::string_view rest = text.substr(position);
      const bool whole_ok = whole.FindMatches(rest.data(), rest.size(), &whole_list);
      SCOPED_TRACE(what + "\nword start: " + std::string(rest));
      for (const KeywordMatcher* own : {&own_whole, &own_stems}) {
        ASSERT_EQ(own->FindMatches(rest.data(), rest.size(), &own_list), whole_ok);
        // After a failure on both sides only the failure is compared, not what the lists hold.
        if (whole_ok) {
          ASSERT_EQ(Tuples(own_list.matches()), Tuples(whole_list.matches()));
        }
      }
    }
    // The full matchers are tried at the start of the text and right after each space, whatever
    // byte stands there, so also where no word starts. The matchers built for the text are held to
    // word starts, in the block above.
    if (position > 0 && text[position - 1] != ' ') continue;
    const std::string_view rest = text.substr(position);
    const bool whole_ok = whole.FindMatches(rest.data(), rest.size(), &whole_list);
    const bool stems_ok = stems.FindMatches(rest.data(), rest.size(), &stems_list);
    SCOPED_TRACE(what + "\nat: " + std::string(rest));
    ASSERT_EQ(whole_ok, stems_ok);
    if (whole_ok) {
      ASSERT_EQ(Tuples(whole_list.matches()), Tuples(stems_list.matches()));
    }
    *matched += !whole_list.matches().empty();
    if (expected != nullptr) {
      ASSERT_EQ(whole_ok, expected->FindMatches(rest, &reference));
      if (whole_ok) {
        ASSERT_EQ(Tuples(whole_list.matches()), Tuples(reference));
      }
    }
  }
}

TEST(ScoreTextDifferentialTest, BothLayoutsReportTheRuleMatchesInItsOrder) {
  constexpr int kCases = 1500;
  int matched = 0;
  for (int n = 0; n < kCases; ++n) {
    CaseGenerator generate(static_cast<std::uint32_t>(50000 + n));
    std::vector<std::string> sources;
    const int sets = 1 + n % 8;
    for (int i = 0; i < sets; ++i) sources.push_back(generate.Source());
    const std::string text = NormalizeText(generate.Text(), kTestDirId, kTextMode);
    auto list = SetListOf(sources);
    const std::vector<const KeywordDictionary*> dictionaries = DictionariesOf(*list);
    const ReferenceMatcher reference(dictionaries);
    ExpectSameMatches(dictionaries, text, &reference, "case " + std::to_string(n) + "\nfirst source:\n" + sources[0],
                      &matched);
    // A failed ASSERT in ExpectSameMatches leaves only that function, so the loop has to stop
    // itself here.
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(matched, kCases * 2);
}

// Damaged compiled data (bytes of ending blocks and of the records after
// their stems changed at random, the records still tiling their buffer):
// the whole-word layout, built from what the ending test and the tail
// index reader accept, matches as the stem layout, which runs them.
TEST(ScoreTextDifferentialTest, DamagedDictionariesMatchAlikeInBothLayouts) {
  constexpr int kCases = 600;
  int matched = 0;
  for (int n = 0; n < kCases; ++n) {
    CaseGenerator generate(static_cast<std::uint32_t>(90000 + n));
    // A second engine for the damage keeps the generator's own draws unaffected by it.
    std::mt19937 random(static_cast<std::uint32_t>(n));
    std::vector<std::string> sources;
    for (int i = 0; i < 1 + n % 3; ++i) sources.push_back(generate.Source());
    const std::string text = NormalizeText(generate.Text(), kTestDirId, kTextMode);
    auto list = SetListOf(sources);
    std::vector<std::unique_ptr<KeywordDictionary>> damaged;
    std::vector<const KeywordDictionary*> dictionaries;
    for (const KeywordDictionary* d : DictionariesOf(*list)) {
      ByteBuffer entries = d->entries();
      ByteBuffer blocks = d->block_data();
      std::vector<std::uint32_t> offsets = d->block_offsets();
      const auto damage = [&](ByteBuffer* bytes, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
          // About one byte in 12 is hit: a quarter of those get a random value, the rest have one
          // bit flipped, as 0x61 to 0x69.
          if (random() % 12 == 0) (*bytes)[i] = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : (*bytes)[i] ^ (1u << (random() % 8)));
        }
      };
      damage(&blocks, 0, blocks.size());
      // The step reads the record length after the damage, so that length must not depend on
      // damaged bytes. Starting past the fixed part and the stem leaves those as they were.
      for (std::size_t e = 0; e < entries.size(); e += EntryRecordLength(entries.data() + e)) {
        damage(&entries, e + kEntryFixedSize + EntryStemLength(entries.data() + e), e + EntryRecordLength(entries.data() + e));
      }
      for (std::uint32_t& offset : offsets) {
        // With 100 bytes of blocks the new offset is 0 to 139, so some point at or past the end.
        // The added 40 also keeps the modulus above zero when there are no blocks.
        if (random() % 10 == 0) offset = static_cast<std::uint32_t>(random() % (blocks.size() + 40));
      }
      damaged.push_back(std::make_unique<KeywordDictionary>());
      damaged.back()->SetSetIndex(d->set_index());
      // The stated longest ending is raised by 0 to 2, never lowered. The buffers are moved from
      // here, so the damage above must be finished.
      damaged.back()->Assign(std::move(entries), d->entry_count(), std::move(offsets), std::move(blocks),
                             d->max_ending_length() + static_cast<std::int32_t>(random() % 3));
      // The raw pointer stays valid as `damaged` grows, since the vector moves the owners and not
      // the dictionaries.
      dictionaries.push_back(damaged.back().get());
    }
    // With no reference given, the layouts are checked against each other only.
    ExpectSameMatches(dictionaries, text, nullptr, "case " + std::to_string(n), &matched);
    if (HasFatalFailure()) return;
  }
  // Asks for more than one position with matches per case on average, so that agreement does not
  // come from empty lists alone.
  EXPECT_GT(matched, kCases);
}

}  // namespace
