/*
 * Compiles small sources and compares the dictionary's raw bytes, decoded entries, block count and
 * longest ending with expected values. Compile sets the index and runs the separator pass before
 * the compiler, and Entries decodes the stored records back, so most tests read results as stems,
 * flags and group numbers. The later tests press on the group limits from both sides and check
 * that a failed group leaves the dictionary as the groups before it made it.
 */
#include "engine/keyword_source_compiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ending_block.h"
#include "engine/keyword_entry.h"
#include "engine/keyword_hash.h"
#include "engine/normalize_text.h"
#include "engine/tail_index.h"
#include "engine/test_bytes.h"

namespace {

// Sources are given as NormalizeText would leave them, before the direction
// pass (which, for these lower-case sources, changes nothing).
bool Compile(std::string_view source, KeywordDictionary* d, std::uint32_t set_index = 0) {
  // The index has to be set first, because entries are stamped with it as they are added.
  d->SetSetIndex(set_index);
  return CompileKeywordSource(d, NormalizeSeparators(source, kKeywordSourceForm));
}

std::vector<KeywordEntryView> Entries(const KeywordDictionary& d) {
  std::vector<KeywordEntryView> entries;
  const std::uint8_t* p = d.entries().data();
  const std::uint8_t* limit = p + d.entries().size();
  // Each record must end exactly where the next begins, and the last at the limit; a stray byte
  // would either fail to decode or upset the count compared below.
  while (p != limit) {
    KeywordEntryView e;
    p = DecodeKeywordEntry(p, limit, &e);
    if (p == nullptr) {
      ADD_FAILURE() << "records do not tile the entries";
      break;
    }
    entries.push_back(e);
  }
  EXPECT_EQ(static_cast<std::int32_t>(entries.size()), d.entry_count());
  return entries;
}

std::vector<std::string> Stems(const KeywordDictionary& d) {
  std::vector<std::string> stems;
  for (const KeywordEntryView& e : Entries(d)) stems.emplace_back(e.stem);
  return stems;
}

// Both lines have the head "{car,cars}", so they form one group and one entry with the stem "car".
// The first line has no tail and gives the own group 1; "dealer" becomes a tail with group 3. The
// longest ending is the "s" of "cars", hence 1.
TEST(CompileKeywordSourceTest, CarsAndDealer) {
  KeywordDictionary d;
  ASSERT_TRUE(Compile("{car,cars}|1\r\n{car,cars} dealer|3", &d));
  std::string buckets;
  for (int b = 0; b < 32; ++b) buckets += b == 19 ? " 00" : " FF";
  EXPECT_EQ(d.block_count(), 1u);
  EXPECT_EQ(HexOf(d.block_data()), "27 00 01 01" + buckets + " 01 01 73");
  EXPECT_EQ(d.entry_count(), 1);
  EXPECT_EQ(HexOf(d.entries()),
            "16 B2 01 00 1D 00 01 00 00 C0 03 63 61 72 01 00 "
            "00 01 00 00 03 00 06 64 65 61 6C 65 72");
  EXPECT_EQ(d.max_ending_length(), 1);
}

// The tails "base" and "bases" stand on separate lines and are compressed separately, each as a
// single form, so no ending block arises. No line is without a tail, so the entry has no own
// group.
TEST(CompileKeywordSourceTest, DataBasesFormB) {
  KeywordDictionary d;
  ASSERT_TRUE(Compile("data base|2\r\ndata bases|5", &d));
  EXPECT_EQ(d.block_count(), 0u);
  EXPECT_EQ(HexOf(d.entries()),
            "DA 81 38 00 21 00 00 00 00 40 04 64 61 74 61 "
            "01 04 62 61 73 65 02 00 00 02 00 00 00 00 05 00 01 73");
}

TEST(CompileKeywordSourceTest, EdgeCases) {
  struct EntryCase {
    const char* name;
    std::string_view source;
    std::vector<std::string> stems;
    std::uint16_t first_block_id;
    // The cases show 0x8000 for an own group, 0x4000 for tails and 0xC000 for both; set index 0
    // adds no bits of its own.
    std::uint16_t first_flags;  // set index 0
    int first_own_group;        // -1000: none
  };
  // A source could give -1000 as a real group number, but none of these cases does.
  constexpr int kNone = -1000;
  // Some expectations follow from the parsing rules. In "{car, cars}" the space after the comma
  // drops "car", and " cars" keeps its leading space. "x|abc" has group text without digits and
  // gives 0, not the default 1. 70000 keeps its low 16 bits: 70000 - 65536 = 4464. "banking" does
  // not continue "bank", as no space follows the head.
  const EntryCase cases[] = {
      {"plain word", "bank", {"bank"}, 0, 0x8000, 1},
      {"group number", "bank|7", {"bank"}, 0, 0x8000, 7},
      {"no common stem", "{a,b}|2", {""}, 1, 0x8000, 2},
      {"stol", "{stol,stola,stolu,stolom}|3", {"stol"}, 1, 0x8000, 3},
      {"tails only", "x y|2\r\nx y|4", {"x"}, 0, 0x4000, kNone},
      {"repeated head apart", "bank x\r\nloan y\r\nbank z", {"bank", "loan", "bank"}, 0, 0x4000, kNone},
      {"space after a comma", "{car, cars}", {" cars"}, 0, 0x8000, 1},
      {"not a number", "x|abc", {"x"}, 0, 0x8000, 0},
      {"low 16 bits", "x|70000", {"x"}, 0, 0x8000, 4464},
      {"last own group counts", "x|3\r\nx y\r\nx|5", {"x"}, 0, 0xC000, 5},
      {"bars at the start", "||x|2", {"x"}, 0, 0x8000, 2},
      {"no final break", "a\r\nb|9", {"a", "b"}, 0, 0x8000, 1},
      {"not a continuation", "bank\r\nbanking", {"bank", "banking"}, 0, 0x8000, 1},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeywordDictionary d;
    EXPECT_TRUE(Compile(c.source, &d));
    EXPECT_EQ(Stems(d), c.stems);
    const std::vector<KeywordEntryView> entries = Entries(d);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].block_id, c.first_block_id);
    EXPECT_EQ(entries[0].flags, c.first_flags);
    EXPECT_EQ(entries[0].has_own_group ? entries[0].own_group : kNone, c.first_own_group);
    EXPECT_EQ(entries[0].hash, KeywordHash(entries[0].stem.data(), entries[0].stem.size()));
  }
}

// Equal tails are not merged: the index holds one record for group 2 and one for group 4.
TEST(CompileKeywordSourceTest, TwoEqualTailsInOnePrefixGroup) {
  KeywordDictionary d;
  ASSERT_TRUE(Compile("x y|2\r\nx y|4", &d));
  const KeywordEntryView e = Entries(d).at(0);
  EXPECT_EQ(HexOf(e.tail_index.data(), e.tail_index.size()),
            "01 01 79 02 00 00 02 00 00 00 00 04 00 00");
}

// The tail and the head have the same endings, nothing and "s". The tail is compressed first and
// stores the block, and the head then reuses it, so the count stays 1.
TEST(CompileKeywordSourceTest, BracedTailSharesTheHeadsBlock) {
  KeywordDictionary d;
  ASSERT_TRUE(Compile("{car,cars} {dealer,dealers}|3", &d));
  EXPECT_EQ(d.block_count(), 1u);
  const KeywordEntryView e = Entries(d).at(0);
  EXPECT_EQ(HexOf(e.tail_index.data(), e.tail_index.size()),
            "00 01 01 00 03 00 06 64 65 61 6C 65 72");
}

// The index is taken modulo 16384, so 16384 + 5 is stamped as 5. The three lines give entries with
// differing upper flags, which the mask has to strip.
TEST(CompileKeywordSourceTest, StampsTheSetIndex) {
  KeywordDictionary d;
  ASSERT_TRUE(Compile("a\r\nb c\r\n{d,e}", &d, 16384 + 5));
  for (const KeywordEntryView& e : Entries(d)) EXPECT_EQ(e.flags & kEntrySetIndexMask, 5);
}

TEST(CompileKeywordSourceTest, EmptySource) {
  KeywordDictionary d;
  ASSERT_TRUE(Compile("bank", &d));
  EXPECT_TRUE(Compile("", &d));  // clears what was there
  EXPECT_EQ(d.entry_count(), 0);
  EXPECT_TRUE(d.entries().empty());
  EXPECT_EQ(d.block_count(), 0u);
  EXPECT_EQ(d.max_ending_length(), 0);
}

std::string RepeatedLines(std::string_view line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// All lines share the head "h" and have one distinct single-form tail each, so `count` is also the
// group's number of tail forms.
std::string TailLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "h t" + std::to_string(i) + "\r\n";
  return text;
}

TEST(CompileKeywordSourceTest, FailuresKeepTheGroupsBefore) {
  const std::string long_word(256, 'w');
  struct FailureCase {
    const char* name;
    std::string failing_group;
  };
  // Each case breaks one rule: the 4097th line is refused, the 3842nd tail finds 255 places free
  // where 256 are required, three lists yield no form, and two texts are one byte over 255. In "{a
  // ,}" the space before the comma drops "a", and nothing follows the comma.
  const FailureCase cases[] = {
      {"4097 lines", RepeatedLines("bank", 4097)},
      {"tail forms beyond the room", TailLines(3842)},
      {"empty variant list", "{}|2\r\n"},
      {"every form dropped", "{a ,}\r\n"},
      {"empty tail list", "x {}\r\n"},
      {"head form of 256 bytes", long_word + "\r\n"},
      {"tail text of 256 bytes", "x " + long_word + "\r\n"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeywordDictionary d;
    const std::string source = "{car,cars}|2\r\n" + c.failing_group + "after\r\n";
    EXPECT_FALSE(Compile(source, &d));
    // "after" is missing although it is valid, since compilation stops at the first failure. The
    // one block and the ending length 1 belong to "{car,cars}".
    EXPECT_EQ(Stems(d), std::vector<std::string>{"car"});
    EXPECT_EQ(d.block_count(), 1u);
    EXPECT_EQ(d.max_ending_length(), 1);
  }
}

// These are the largest counts that pass, one below the failing ones. Each Compile clears the
// shared dictionary, so the entry count is 1 again, not a running total.
TEST(CompileKeywordSourceTest, GroupLimitsThatStillFit) {
  KeywordDictionary d;
  EXPECT_TRUE(Compile(RepeatedLines("bank", 4096), &d));
  EXPECT_EQ(d.entry_count(), 1);
  EXPECT_TRUE(Compile(TailLines(3841), &d));
  EXPECT_EQ(d.entry_count(), 1);
  EXPECT_TRUE(Compile(std::string(255, 'w'), &d));
}

TEST(CompileKeywordSourceTest, HeadFormsShareTheTails) {
  // The ending of 253 bytes fills its bucket list so far that the list of
  // "a" cannot start: no block serves, both forms stay whole.
  const std::string long_form = "x" + std::string(253, 'b');
  const std::string head = "{" + long_form + ",xa}";
  KeywordDictionary d;
  ASSERT_TRUE(Compile(head + " car|2\r\n" + head + "|4", &d));
  // Entries follow the order in which CompressForms returns the forms, not that of the source.
  EXPECT_EQ(Stems(d), (std::vector<std::string>{"xa", long_form}));
  EXPECT_EQ(d.block_count(), 0u);
  for (const KeywordEntryView& e : Entries(d)) {
    SCOPED_TRACE(e.stem.size());
    EXPECT_EQ(e.block_id, 0);
    // The line without a tail comes last, yet its number reaches both entries, because the heads
    // are written after all lines have been read.
    EXPECT_EQ(e.own_group, 4);
    EXPECT_EQ(HexOf(e.tail_index.data(), e.tail_index.size()), "00 01 00 00 02 00 03 63 61 72");
  }
}

TEST(CompileKeywordSourceTest, FailedGroupLeavesNoBlocksBehind) {
  // In each failing group the form of 300 bytes is split off, z and zb
  // store a block, and then the long form fails the group.
  const std::string q(300, 'q');
  const std::string failing_groups[] = {
      "{z,zb," + q + "}",    // the head form cannot be stored
      "x {z,zb," + q + "}",  // the tail text cannot be stored
  };
  for (const std::string& group : failing_groups) {
    SCOPED_TRACE(group.substr(0, 8));
    KeywordDictionary d;
    EXPECT_FALSE(Compile("bank\r\n" + group + "\r\n", &d));
    EXPECT_EQ(Stems(d), std::vector<std::string>{"bank"});
    // "bank" needs no block, so anything left here would come from the failed group. The rollback
    // has to restore the longest ending too.
    EXPECT_EQ(d.block_count(), 0u);
    EXPECT_TRUE(d.block_data().empty());
    EXPECT_EQ(d.max_ending_length(), 0);
  }
}

}  // namespace
