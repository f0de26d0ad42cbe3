/*
 * Checks the exact bytes of built indexes, the size limits, and lookups in whole and cut indexes.
 * Built turns entries into hex for comparison with written-out examples. Lookup runs FindTailList
 * and TailRecordReader together, as a reader of the index would, and copies the texts out so that
 * the result outlives the index. Entries hold only views, so each test keeps the strings behind
 * them alive until the index is built.
 */
#include "engine/tail_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/test_bytes.h"

namespace {

std::string Built(const std::vector<TailEntry>& entries) {
  ByteBuffer index;
  EXPECT_TRUE(BuildTailIndex(entries, &index));
  return HexOf(index);
}

TEST(TailIndexTest, WorkedExamples) {
  struct Example {
    const char* name;
    std::vector<TailEntry> entries;
    const char* bytes;
  };
  const Example examples[] = {
      {"single tail: form A", {{"dealer", 0, 3}}, "00 01 00 00 03 00 06 64 65 61 6C 65 72"},
      {"one prefix group", {{"base", 0, 2}, {"bases", 0, 5}},
       "01 04 62 61 73 65 02 00 00 02 00 00 00 00 05 00 01 73"},
      {"equal texts keep their order", {{"y", 0, 2}, {"y", 0, 4}},
       "01 01 79 02 00 00 02 00 00 00 00 04 00 00"},
      {"an empty text: form A", {{"ab", 1, 2}, {"", 0, 7}},
       "00 02 01 00 02 00 02 61 62 00 00 07 00 00"},
      // Two groups: slots 'a' and 'b' with offsets from their offset fields
      // (at 3 and 6) to the lists (at 8 and 21).
      {"two prefix groups", {{"b", 0, 3}, {"ac", 0, 2}, {"ab", 0, 1}},
       "02 01 61 05 00 62 0F 00 02 00 00 01 00 01 62 00 00 02 00 01 63 01 00 00 03 00 00"},
      {"ending block ids", {{"x", 9, -1}}, "00 01 09 00 FF FF 01 78"},
  };
  for (const Example& e : examples) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(Built(e.entries), e.bytes);
  }
}

TEST(TailIndexTest, NoEntriesNoIndex) {
  // The buffer starts with a stray byte to show that building clears old contents even when there
  // is nothing to write.
  ByteBuffer index = HexBytes("AA");
  EXPECT_TRUE(BuildTailIndex({}, &index));
  EXPECT_TRUE(index.empty());
}

TEST(TailIndexTest, LongListsUseTheLongPackedCount) {
  std::vector<std::string> texts;
  // The empty texts force form A, so the count follows directly after the first byte. 300 is
  // 0x012C, too large for the one-byte count: FF announces four bytes, lowest first, 2C 01 00 00.
  for (int i = 0; i < 300; ++i) texts.push_back(i % 2 ? "" : "t");
  std::vector<TailEntry> entries;
  // t must be a reference: the entry views the string inside texts, and a copy would be gone after
  // each round.
  for (const std::string& t : texts) entries.push_back({t, 0, 1});
  ByteBuffer index;
  ASSERT_TRUE(BuildTailIndex(entries, &index));
  EXPECT_EQ(HexOf(index.data(), 6), "00 FF 2C 01 00 00");
}

TEST(TailIndexTest, Limits) {
  const std::string long_text(256, 'q');
  const std::string longer_text(257, 'q');
  std::vector<TailEntry> too_many(4097, TailEntry{"t", 0, 1});
  std::vector<TailEntry> too_big(3000, TailEntry{"abcdefghijklmnopqrst", 0, 1});
  // The empty text is what makes this index too big. Without it the 3000 equal texts would share
  // one 20-byte prefix and leave 5-byte records, about 15,000 bytes; in form A each repeats its
  // text, and the records pass 75,000 bytes.
  too_big.push_back({"", 0, 1});  // form A, 3001 records of 25 bytes
  struct LimitCase {
    const char* name;
    std::vector<TailEntry> entries;
  };
  // The two long-text cases fail at different checks: a single text of 256 bytes goes to form A
  // and is too long for a record, while two texts of at least 256 bytes go to form B with n = 256.
  const LimitCase cases[] = {
      {"more than 4096 entries", too_many},
      {"a text of 256 bytes", {{long_text, 0, 1}}},
      {"a prefix of 256 bytes", {{long_text, 0, 1}, {longer_text, 0, 2}}},
      {"an index above 65536 bytes", too_big},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ByteBuffer index;
    EXPECT_FALSE(BuildTailIndex(c.entries, &index));
    EXPECT_TRUE(index.empty());
  }
  // The highest entry count also fits by size: the texts share the prefix "t", so 4096 records of
  // 5 bytes take 20,480 bytes plus a short header.
  std::vector<TailEntry> just_fits(4096, TailEntry{"t", 0, 1});
  ByteBuffer index;
  EXPECT_TRUE(BuildTailIndex(just_fits, &index));
}

struct Found {
  bool found;
  std::size_t prefix_length;
  std::vector<std::string> texts;
};

// size is the limit given to both the search and the reader, so it bounds their reads.
Found Lookup(const ByteBuffer& index, std::size_t size, std::string_view text) {
  Found result{false, 0, {}};
  const std::uint8_t* list = nullptr;
  result.found = FindTailList(index.data(), index.data() + size,
                              reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                              &list, &result.prefix_length);
  if (result.found) {
    TailRecordReader reader(list, index.data() + size);
    TailRecordView record;
    while (reader.Next(&record)) {
      result.texts.emplace_back(reinterpret_cast<const char*>(record.text), record.text_length);
    }
  }
  return result;
}

TEST(TailIndexTest, FindsTheListOfTheMatchingSlot) {
  ByteBuffer index;
  ASSERT_TRUE(BuildTailIndex(std::vector<TailEntry>{{"ab", 0, 1}, {"ac", 0, 2}, {"b", 0, 3}, {"dz", 0, 4}}, &index));
  struct LookupCase {
    std::string_view text;
    bool found;
    std::vector<std::string> texts;
  };
  // The shortest text is "b", so n = 1 and the slots are a, b and d. A hit returns the whole group
  // with the prefix removed: "ab rest" gives both "b" and "c", though only "ab" continues that
  // text.
  const LookupCase cases[] = {
      {"ab rest", true, {"b", "c"}},
      {"b", true, {""}},
      {"d", true, {"z"}},
      {"c", false, {}},
      {"", false, {}},  // fewer bytes than the prefix
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Found f = Lookup(index, index.size(), c.text);
    EXPECT_EQ(f.found, c.found);
    EXPECT_EQ(f.texts, c.texts);
    if (f.found) {
      EXPECT_EQ(f.prefix_length, 1u);
    }
  }
  // Form A has no prefix to compare, so any text finds the list.
  const Found form_a = Lookup(HexBytes("00 01 00 00 03 00 01 78"), 8, "anything");
  EXPECT_TRUE(form_a.found);
  EXPECT_EQ(form_a.prefix_length, 0u);
  EXPECT_EQ(form_a.texts, std::vector<std::string>{"x"});
}

TEST(TailIndexTest, ReadsStayInsideACutIndex) {
  ByteBuffer index;
  ASSERT_TRUE(BuildTailIndex(std::vector<TailEntry>{{"ab", 0, 1}, {"ac", 0, 2}, {"b", 0, 3}}, &index));
  for (std::size_t cut = 0; cut < index.size(); ++cut) {
    SCOPED_TRACE(cut);
    // A cut copy, so that a read past it is a detectable overflow.
    const ByteBuffer part(index.begin(), index.begin() + static_cast<std::ptrdiff_t>(cut));
    for (std::string_view text : {"ab", "ac", "b"}) {
      const Found f = Lookup(part, part.size(), text);
      if (f.found) {
        // A cut may lose records but must not invent them, and the largest group, that of "a", has
        // two.
        EXPECT_LE(f.texts.size(), 2u);
      }
    }
  }
}

}  // namespace
