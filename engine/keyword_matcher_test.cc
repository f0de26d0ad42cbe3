#include "engine/keyword_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/keyword_hash.h"
#include "engine/keyword_source_compiler.h"
#include "engine/test_keyword_sets.h"

namespace {

using Match = std::tuple<int, int, int>;  // length, set, group

// Sorting makes the comparison blind to report order, so a test about order has to read the
// MatchList itself. Without `ok`, a failed FindMatches goes unnoticed here.
std::vector<Match> MatchesAt(const KeywordMatcher& matcher, std::string_view text, bool* ok = nullptr) {
  MatchList list;
  const bool found = matcher.FindMatches(text.data(), text.size(), &list);
  if (ok != nullptr) *ok = found;
  std::vector<Match> matches;
  for (const KeywordMatch& m : list.matches()) matches.emplace_back(m.length, m.set_index, m.group);
  std::sort(matches.begin(), matches.end());
  return matches;
}

// Keeps the set list alive beside the matcher, which refers into the dictionaries. The check is an
// EXPECT because an ASSERT returns from its function, which a constructor cannot do.
struct Fixture {
  explicit Fixture(const std::vector<std::string>& sources) : list(SetListOf(sources)) {
    EXPECT_TRUE(list->EnsureMatcher());
  }
  std::vector<Match> At(std::string_view text) const { return MatchesAt(list->matcher(), text); }
  std::unique_ptr<KeywordSetList> list;
};

TEST(KeywordMatcherTest, TableHoldsOneRecordPerDistinctWord) {
  struct SizeCase {
    std::vector<std::string> sources;
    std::size_t words;
  };
  const SizeCase cases[] = {
      {{}, 0},
      {{""}, 0},
      {{"a"}, 1},
      {{"a\r\nb"}, 2},
      {{"a\r\nb", "b\r\na"}, 2},                  // a word of two sets: one record
      {{"{stol,stola,stolu,stolom}|3"}, 4},           // a stem with its endings
      {{"{car,cars}|1\r\n{car,cars} dealer|3"}, 2},  // tails ride on their head
      {{"car\r\ncars", "{car,cars}"}, 2},            // whole words and stem + ending
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.sources));
    Fixture f(c.sources);
    EXPECT_EQ(f.list->matcher().word_count(), c.words);
    // About 0.7 full: room for every record, and no more than twice that.
    EXPECT_GE(f.list->matcher().table_size(), c.words + 1);
    // With no words both bounds meet at 1, so an empty table still has one slot; 4 words allow 5
    // to 9 slots.
    EXPECT_LE(f.list->matcher().table_size(), 2 * c.words + 1);
  }
}

TEST(KeywordMatcherTest, Matches) {
  Fixture f({
      "bank|1\r\nbank account|2\r\n{stol,stola,stolu,stolom}|3",
      "{account,accounts}|3\r\ndata base|4\r\ndata bases|1\r\n{a b,a c}|5\r\n"
      "x {big red car,small red car}|6\r\n{e - mail,e - mails}|7\r\na - b / c|8\r\nred {car,cars}|9",
  });
  struct MatchCase {
    const char* name;
    std::string_view text;
    std::vector<Match> matches;
  };
  // Lengths count from the start of the text and stop at the last matched word: "bank account is"
  // gives 4 for "bank" and 12 for the phrase, without the space after it.
  const MatchCase cases[] = {
      {"head and phrase", "bank account is", {{4, 0, 1}, {12, 0, 2}}},
      {"head at the very end", "bank", {{4, 0, 1}}},
      {"phrase cut short", "bank acc", {{4, 0, 1}}},
      {"ending in the block", "stolom x", {{6, 0, 3}}},
      {"bare stem", "stol", {{4, 0, 3}}},
      {"ending outside the block", "stolami", {}},
      {"no ending on a whole word", "banks", {}},
      {"braced head", "accounts ,", {{8, 1, 3}}},
      {"tail through a prefix group", "data bases !", {{10, 1, 1}}},
      {"tail with the empty text", "data base", {{9, 1, 4}}},
      {"tail needs its ending block", "data basement", {}},
      {"braced head with spaces never matches", "a b", {}},
      {"braced tail forms never match", "x big red car", {}},
      {"hyphenated words join", "e - mails ,", {{9, 1, 7}}},
      {"hyphen and slash join", "a - b / c", {{9, 1, 8}}},
      {"braced last word of a tail", "red cars", {{8, 1, 9}}},
      {"only the start counts", "the bank", {}},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f.At(c.text), c.matches);
  }
}

TEST(KeywordMatcherTest, CandidateEnds) {
  // Heads for every candidate end of "a - b / c".
  Fixture f({"a|1\r\n{a - b,a - bs}|2\r\n{a - b / c,a - b / cs}|3"});
  // The candidates end after "a", "b" and "c", at 1, 5 and 9 bytes, and each has a head of its
  // own. In the next text the second candidate is 6 bytes: stem "a - b" and ending "s".
  EXPECT_EQ(f.At("a - b / c"), (std::vector<Match>{{1, 0, 1}, {5, 0, 2}, {9, 0, 3}}));
  EXPECT_EQ(f.At("a - bs"), (std::vector<Match>{{1, 0, 1}, {6, 0, 2}}));
  EXPECT_EQ(f.At("a -"), (std::vector<Match>{{1, 0, 1}}));  // no more than 3 bytes after a
}

TEST(KeywordMatcherTest, AtMostTenCandidates) {
  std::string ten = "w";
  for (int i = 1; i < 10; ++i) ten += " - w";
  const std::string eleven = ten + " - w";
  Fixture f({"{" + ten + "," + ten + "s}|2\r\n{" + eleven + "," + eleven + "s}|3"});
  // `ten` is 1 + 9 * 4 = 37 bytes, the first word and nine joined ones. The 41-byte head is in the
  // dictionary too, yet is not reported, since its end would be an eleventh candidate.
  EXPECT_EQ(f.At(eleven), (std::vector<Match>{{static_cast<int>(ten.size()), 0, 2}}));
}

// Follows each copy of the head with a different filler line (z0, z1, ...), so no two copies are
// neighbours. The limit test needs each copy to give a match of its own.
std::string RepeatedHead(const std::string& head, int count) {
  std::string source;
  for (int i = 0; i < count; ++i) source += head + "\r\nz" + std::to_string(i) + "\r\n";
  return source;
}

TEST(KeywordMatcherTest, WordsLongerThanThePrefixWindow) {
  // A 300-byte word: a stem of 200 bytes and an ending of 100; and a joined
  // candidate of 256 bytes: the stem "q - z" and an ending of 251.
  const std::string stem(200, 'w');
  const std::string ending(100, 'a');
  const std::string joined_ending(251, 'y');
  // The longest ending, 251 bytes, stays below the 255 at which the matcher cuts the max ending
  // length, so both endings are tested in full.
  Fixture f({"{" + stem + "," + stem + ending + "}|2\r\n{q - z,q - z" + joined_ending + "}|3"});
  EXPECT_EQ(f.At(stem + ending), (std::vector<Match>{{300, 0, 2}}));
  EXPECT_EQ(f.At(stem + "b"), (std::vector<Match>{}));
  EXPECT_EQ(f.At("q - z" + joined_ending + " x"), (std::vector<Match>{{256, 0, 3}}));
}

TEST(KeywordMatcherTest, PhrasesWhoseLastWordTakesManyEndings) {
  // The tails of "bank": "card" and "acc" with 100 endings of three bytes,
  // more than a short size can hold, between "card" and "note"; "loan" and
  // "credit" share no stem, so their form's text is empty.
  std::string variants = "{acc";
  for (int e = 0; e < 100; ++e) variants += ",acc" + std::string{'x', static_cast<char>('a' + e / 10), static_cast<char>('a' + e % 10)};
  Fixture f({"bank|1\r\nbank card|2\r\nbank " + variants + "}|3\r\nbank note|4\r\nbank {loan,credit}|5"});
  EXPECT_EQ(f.At("bank card"), (std::vector<Match>{{4, 0, 1}, {9, 0, 2}}));
  EXPECT_EQ(f.At("bank accxjj x"), (std::vector<Match>{{4, 0, 1}, {11, 0, 3}}));
  EXPECT_EQ(f.At("bank acc"), (std::vector<Match>{{4, 0, 1}, {8, 0, 3}}));
  EXPECT_EQ(f.At("bank accxk"), (std::vector<Match>{{4, 0, 1}}));
  EXPECT_EQ(f.At("bank note"), (std::vector<Match>{{4, 0, 1}, {9, 0, 4}}));
  EXPECT_EQ(f.At("bank credit"), (std::vector<Match>{{4, 0, 1}, {11, 0, 5}}));
  EXPECT_EQ(f.At("bank loan ."), (std::vector<Match>{{4, 0, 1}, {9, 0, 5}}));
  // 'a' and '!' share a bit of the first-byte mask, and nothing follows.
  EXPECT_EQ(f.At("bank !cc"), (std::vector<Match>{{4, 0, 1}}));
}

TEST(KeywordMatcherTest, MoreThan2048MatchesFail) {
  Fixture at_limit({RepeatedHead("x", 2048)});
  bool ok = false;
  EXPECT_EQ(MatchesAt(at_limit.list->matcher(), "x", &ok).size(), 2048u);
  EXPECT_TRUE(ok);
  // The limit is inclusive: 2048 matches succeed, and one more turns the result to false.
  Fixture beyond({RepeatedHead("x", 2049)});
  MatchesAt(beyond.list->matcher(), "x", &ok);
  EXPECT_FALSE(ok);
}

TEST(KeywordMatcherTest, MatchesComeInSetOrderThenEntryOrder) {
  // "ba" and "c@" share one hash: the entries of both lie on one walk.
  ASSERT_EQ(KeywordHash("ba", 2), KeywordHash("c@", 2));
  Fixture f({"ba|1\r\nc@|2\r\n{ba,bas}|3", "c@|4", "ba|5\r\nx|6", "{ba,bax}|7"});
  MatchList list;
  ASSERT_TRUE(f.list->matcher().FindMatches("bas", 3, &list));
  std::vector<Match> in_order;
  for (const KeywordMatch& m : list.matches()) in_order.emplace_back(m.length, m.set_index, m.group);
  // Only {ba,bas} takes the ending "s".
  EXPECT_EQ(in_order, (std::vector<Match>{{3, 0, 3}}));
  // Reuses the list that held the "bas" match; the expected result has no trace of it, so a call
  // must replace earlier matches.
  ASSERT_TRUE(f.list->matcher().FindMatches("ba", 2, &list));
  in_order.clear();
  for (const KeywordMatch& m : list.matches()) in_order.emplace_back(m.length, m.set_index, m.group);
  // Group 2 and set 1's group 4 are absent: "c@" has the hash of "ba" but other bytes, so equal
  // hashes alone must not match.
  EXPECT_EQ(in_order, (std::vector<Match>{{2, 0, 1}, {2, 0, 3}, {2, 2, 5}, {2, 3, 7}}));
  EXPECT_EQ(f.At("c@"), (std::vector<Match>{{2, 0, 2}, {2, 1, 4}}));
}

TEST(KeywordMatcherTest, EntryOutsideTheSetItNamesFails) {
  // Set 1's dictionary says it is set 0: its entries do not lie in set 0.
  KeywordDictionary zero;
  KeywordDictionary stray;
  ASSERT_TRUE(CompileKeywordSource(&zero, "a"));
  ASSERT_TRUE(CompileKeywordSource(&stray, "h"));  // slot 8 of 16, away from a's walk
  const KeywordDictionary* dictionaries[] = {&zero, &stray};
  KeywordMatcher matcher;
  // Build succeeds despite the stray entry: it leaves "h" out of the table and records it in the
  // probe walk guard. Only a FindMatches call whose walk meets it fails.
  ASSERT_TRUE(matcher.Build(dictionaries));
  bool ok = false;
  EXPECT_EQ(MatchesAt(matcher, "a", &ok), (std::vector<Match>{{1, 0, 1}}));
  EXPECT_TRUE(ok);
  MatchesAt(matcher, "h", &ok);
  EXPECT_FALSE(ok);
  MatchesAt(matcher, "c", &ok);  // its probe walk does not meet the stray entry
  EXPECT_TRUE(ok);
}

TEST(KeywordMatcherTest, ManyEndingsSharedByManyEntriesTakeTheStemLayout) {
  // 4,000 stems share one block of 60 endings: written out, 244,000 words,
  // far more than the dictionary's bytes. The stem layout matches the same.
  std::string endings;
  // Each ending adds 4 bytes, a comma and three characters, from ",@aa" to ",@ch" (59 = 2 * 26 +
  // 7). The loop below starts at 1 and steps by 4 to take the endings without their commas.
  for (int e = 0; e < 60; ++e) endings += std::string(",@") + static_cast<char>('a' + e / 26) + static_cast<char>('a' + e % 26);
  std::string source;
  for (int k = 0; k < 4000; ++k) {
    const std::string stem = "w" + std::to_string(k);
    source += "{" + stem;
    for (std::size_t p = 1; p < endings.size(); p += 4) source += "," + stem + endings.substr(p, 3);
    source += "}|2\r\n";
  }
  // The automatic choice allows 2 * dictionary bytes + 65,536 written-out words and tail forms.
  // 244,000 words exceed that only while the dictionary stays under 89,232 bytes, so fewer stems
  // or endings could tip this source into the whole-word layout.
  Fixture f({source});
  EXPECT_EQ(f.list->matcher().layout(), KeywordMatcher::Layout::kStems);
  KeywordMatcher whole;
  const std::vector<const KeywordDictionary*> dictionaries = DictionariesOf(*f.list);
  ASSERT_TRUE(whole.Build(dictionaries, KeywordMatcher::Layout::kWholeWords));
  EXPECT_EQ(whole.word_count(), 4000u * 61u);
  // Covers a bare stem, the first ending, the last stem with the last ending, the ending just past
  // the last, a cut-off ending, and a number just past the last stem.
  for (std::string_view word : {"w7", "w7@aa", "w3999@ch", "w12@ci", "w5@", "w4000"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(f.At(word), MatchesAt(whole, word));
  }
  EXPECT_EQ(f.At("w3999@ch"), (std::vector<Match>{{8, 0, 2}}));
}

TEST(KeywordMatcherTest, OnlyTheFirst1024SetsAreIndexed) {
  std::vector<std::string> sources(1030, "x");
  Fixture f(sources);
  const std::vector<Match> matches = f.At("x");
  ASSERT_EQ(matches.size(), 1024u);
  // All lengths are 1, so the sort orders by set and the last match has the highest set index. The
  // ASSERT before it keeps back() off an empty vector.
  EXPECT_EQ(std::get<1>(matches.back()), 1023);
}

TEST(KeywordMatcherTest, UnbuiltMatcherFindsNothing) {
  KeywordMatcher matcher;
  bool ok = false;
  EXPECT_TRUE(MatchesAt(matcher, "x", &ok).empty());
  // Finding nothing counts as success; false is kept for real failures.
  EXPECT_TRUE(ok);
}

}  // namespace
