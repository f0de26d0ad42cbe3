/*
 * Checks the grouping by running word lists through the whole Count, Place, Add, Group sequence
 * and reading the keys and hits back. One test fixes the exact order on a small list with clashing
 * hashes. The other compares a large generated list with a grouping made by std::map.
 */
#include "engine/word_buckets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Word {
  std::string key;
  std::uint64_t hash;
  std::size_t ending_length;
  std::uint32_t number;
};

// key -> the numbers of its hits, in the order grouped.
using Grouped = std::vector<std::pair<std::string, std::vector<std::uint32_t>>>;

// The entry number is the only part of a hit that varies, so it identifies the added word in the
// result.
Grouped GroupOf(const std::vector<Word>& words) {
  WordBuckets buckets(words.size());
  for (const Word& w : words) buckets.Count(w.hash, w.key.size());
  buckets.Place();
  for (const Word& w : words) {
    buckets.Add(reinterpret_cast<const std::uint8_t*>(w.key.data()), w.key.size(), w.ending_length,
                WordHit{w.number, 0, 0});
  }
  buckets.Group();
  Grouped grouped;
  for (const WordBuckets::Key& k : buckets.keys()) {
    WordBuckets::Records r = buckets.RecordsOf(k);
    grouped.emplace_back(std::string(reinterpret_cast<const char*>(r.key()), k.length),
                         std::vector<std::uint32_t>());
    for (std::size_t i = 0; i < k.hits; ++i, r.Next()) {
      // Each record in a key's run must repeat the key's bytes, which also shows that Next steps
      // by the right size.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.key()), k.length), grouped.back().first);
      grouped.back().second.push_back(r.hit().number);
    }
  }
  return grouped;
}

TEST(WordBucketsTest, KeysComeOnceWithTheirHitsByEndingLengthThenAsAdded) {
  // Equal hashes for different keys, and a key whose hits come with
  // longer endings first.
  const std::vector<Word> words = {
      {"abc", 7, 1, 0}, {"abc", 7, 3, 1}, {"xyz", 7, 0, 2}, {"abc", 7, 0, 3},
      {"abc", 7, 1, 4}, {"xyz", 7, 0, 5}, {"", 9, 0, 6},
  };
  // All the hashes have a zero high half, so the three keys start probing at the same slot. The
  // endings of "abc" are 1, 3, 0, 1 for numbers 0, 1, 3, 4, which gives 3, 0, 4, 1.
  const Grouped expected = {{"abc", {3, 0, 4, 1}}, {"xyz", {2, 5}}, {"", {6}}};
  EXPECT_EQ(GroupOf(words), expected);
}

TEST(WordBucketsTest, ManyWordsKeepEveryHitOnce) {
  // Enough words for many parts, with keys of every length up to 40 and
  // runs of hits long enough for the sort of long runs.
  std::vector<Word> words;
  std::map<std::string, std::vector<std::uint32_t>> expected;
  std::uint64_t state = 1;
  for (std::uint32_t n = 0; n < 20000; ++n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const std::size_t length = (state >> 33) % 41;
    const std::string key(length, static_cast<char>('a' + (state >> 40) % 7));
    // About one word in 97 gets the hash 5 whatever its key, so different keys collide and one key
    // can occur under two hashes.
    const std::uint64_t hash = (state >> 20) % 97 == 0 ? 5 : std::hash<std::string>()(key) * 0x9E3779B97F4A7C15ull;
    words.push_back({key, hash, 0, n});
  }
  // Keyed by hash too, because WordBuckets treats the same bytes under another hash as another
  // key.
  std::map<std::pair<std::string, std::uint64_t>, std::vector<std::uint32_t>> by_key;
  for (const Word& w : words) by_key[{w.key, w.hash}].push_back(w.number);
  const Grouped grouped = GroupOf(words);
  ASSERT_EQ(grouped.size(), by_key.size());
  std::size_t hits = 0;
  for (const auto& [key, numbers] : grouped) {
    hits += numbers.size();
    bool found = false;
    // The grouped result has no hashes, so a key that occurs twice is told apart by its list of
    // numbers. All endings are 0 here, so that list is in the order added.
    for (const auto& [k, v] : by_key) found = found || (k.first == key && v == numbers);
    EXPECT_TRUE(found) << key;
  }
  EXPECT_EQ(hits, words.size());
}

}  // namespace
