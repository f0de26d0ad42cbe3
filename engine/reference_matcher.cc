/*
 * Decodes each compiled dictionary into plain vectors and sets when the matcher is constructed,
 * then answers queries by trying the decoded entries one after another. A query cuts the text into
 * candidate words, splits each into stem and ending, and asks the ending block about the ending;
 * tails get the same test on the text after the word. Scoring runs a query at each word and
 * averages the weights per set and length. The decoders need well-formed buffers.
 */
#include "engine/reference_matcher.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/keyword_hash.h"

namespace {

unsigned U16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

struct PlainBlock {
  bool bare = false;
  std::size_t max_ending = 0;
  std::set<std::string> endings;
};

struct PlainTail {
  std::string text;  // the group's prefix and the record's text together
  unsigned block_id;
  std::int16_t group;
};

struct PlainEntry {
  std::int32_t hash;
  std::string stem;
  unsigned block_id;
  std::optional<std::int16_t> own_group;
  std::vector<PlainTail> tails;
};

struct PlainDictionary {
  std::vector<PlainBlock> blocks;  // id k at k - 1
  std::vector<PlainEntry> entries;
  std::int32_t max_ending_length;
};

PlainBlock DecodeBlock(const std::uint8_t* b) {
  PlainBlock block;
  const unsigned length = U16(b);
  block.max_ending = b[2];
  block.bare = b[3] != 0;
  // The lists start at byte 36, each a count byte and then that many length-prefixed endings: 2,
  // 1, 's', 2, 'e', 's' yields "s" and "es". Storing them in a set merges an ending listed twice.
  for (unsigned p = 36; p < length;) {
    unsigned n = b[p++];
    while (n-- > 0) {
      const unsigned k = b[p++];
      block.endings.emplace(reinterpret_cast<const char*>(b + p), k);
      p += k;
    }
  }
  return block;
}

// Leaves p just past the last record read and appends to tails, so that DecodeTails can gather
// several groups in one vector.
void ReadRecords(const std::uint8_t*& p, const std::string& prefix, std::vector<PlainTail>* tails) {
  unsigned count = *p++;
  // 255 is an escape: the real count then follows in four bytes, so 254 is the largest count that
  // one byte holds.
  if (count == 255) {
    count = U16(p) | (U16(p + 2) << 16);
    p += 4;
  }
  while (count-- > 0) {
    const unsigned k = p[4];
    tails->push_back({prefix + std::string(reinterpret_cast<const char*>(p + 5), k), U16(p),
                      static_cast<std::int16_t>(U16(p + 2))});
    p += 5 + k;
  }
}

std::vector<PlainTail> DecodeTails(const std::uint8_t* p) {
  std::vector<PlainTail> tails;
  if (*p == 0) {
    ++p;
    ReadRecords(p, "", &tails);
    return tails;
  }
  unsigned groups = *p++;
  if (groups == 255) {
    groups = U16(p) | (U16(p + 2) << 16);
    p += 4;
  }
  const unsigned n = *p++;
  const std::uint8_t* slot = p;
  for (unsigned g = 0; g < groups; ++g) {
    const std::string prefix(reinterpret_cast<const char*>(slot), n);
    // A lone group has its records right after the prefix. With more groups, each slot ends in a
    // two-byte offset counted from the offset's own position: with n = 3 and 10 stored there, the
    // records start 13 bytes past the slot's start.
    const std::uint8_t* list = groups == 1 ? slot + n : slot + n + U16(slot + n);
    ReadRecords(list, prefix, &tails);
    slot += n + (groups == 1 ? 0 : 2);
  }
  return tails;
}

PlainDictionary Decode(const KeywordDictionary& d) {
  PlainDictionary plain;
  for (std::uint32_t offset : d.block_offsets()) {
    plain.blocks.push_back(DecodeBlock(d.block_data().data() + offset));
  }
  const std::uint8_t* p = d.entries().data();
  const std::uint8_t* end = p + d.entries().size();
  while (p < end) {
    PlainEntry e;
    e.hash = static_cast<std::int32_t>(U16(p) | (U16(p + 2) << 16));
    const unsigned length = U16(p + 4);
    e.block_id = U16(p + 6);
    const unsigned flags = U16(p + 8);
    const unsigned stem_length = p[10];
    e.stem.assign(reinterpret_cast<const char*>(p + 11), stem_length);
    const std::uint8_t* q = p + 11 + stem_length;
    // The own group comes before the tails and takes two bytes only when its flag is set, so q has
    // to move past it before the tails are decoded.
    if (flags & 0x8000) {
      e.own_group = static_cast<std::int16_t>(U16(q));
      q += 2;
    }
    if (flags & 0x4000) e.tails = DecodeTails(q);
    plain.entries.push_back(std::move(e));
    // The stored length leads to the next record, however much of this one was read.
    p += length;
  }
  plain.max_ending_length = d.max_ending_length();
  return plain;
}

// Block id 0 stands for no block and takes only an empty ending; other ids count from 1, and one
// past the last block accepts nothing. Within a block an empty ending is decided by the bare flag,
// not by the set.
bool Accepts(const PlainDictionary& d, unsigned block_id, std::string_view ending) {
  if (block_id == 0) return ending.empty();
  if (block_id > d.blocks.size()) return false;
  const PlainBlock& block = d.blocks[block_id - 1];
  if (ending.size() > block.max_ending) return false;
  if (ending.empty()) return block.bare;
  return block.endings.count(std::string(ending)) != 0;
}

// Word lengths to try, shortest first and at most 10. "a - b c" gives 1 and 5: the word ends at
// the first space, and the " - " there lets it run on to the next one. A joint with nothing behind
// it adds no length.
std::vector<std::size_t> CandidateLengths(std::string_view rest) {
  std::vector<std::size_t> lengths{std::min(rest.find(' '), rest.size())};
  while (lengths.size() < 10) {
    const std::size_t c = lengths.back();
    if (rest.size() - c <= 3) break;
    const std::string_view joint = rest.substr(c, 3);
    if (joint != " - " && joint != " / ") break;
    lengths.push_back(std::min(rest.find(' ', c + 3), rest.size()));
  }
  return lengths;
}

bool IsSeparator(char c) { return c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

struct ReferenceMatcher::Plain {
  std::vector<PlainDictionary> dictionaries;
  std::int32_t max_ending = 0;
};

ReferenceMatcher::ReferenceMatcher(std::span<const KeywordDictionary* const> dictionaries)
    : plain_(std::make_unique<Plain>()) {
  for (std::size_t k = 0; k < dictionaries.size() && k < 1024; ++k) {
    plain_->dictionaries.push_back(Decode(*dictionaries[k]));
    plain_->max_ending = std::max(plain_->max_ending, plain_->dictionaries.back().max_ending_length);
  }
}

ReferenceMatcher::~ReferenceMatcher() = default;

bool ReferenceMatcher::FindMatches(std::string_view rest, std::vector<KeywordMatch>* matches) const {
  matches->clear();
  const auto add = [&](std::size_t set, std::size_t length, std::int16_t group) {
    matches->push_back({static_cast<std::int32_t>(length), static_cast<std::uint16_t>(set), group});
  };
  const std::vector<PlainDictionary>& plain = plain_->dictionaries;
  for (std::size_t word : CandidateLengths(rest)) {
    // These loops fix the report order: shorter words first, then shorter endings, then set, then
    // entry, with an entry's own group ahead of its tails.
    for (std::size_t i = 0; i <= word && static_cast<std::int32_t>(i) <= plain_->max_ending; ++i) {
      const std::string_view stem = rest.substr(0, word - i);
      const std::string_view ending = rest.substr(word - i, i);
      for (std::size_t k = 0; k < plain.size(); ++k) {
        for (const PlainEntry& e : plain[k].entries) {
          // The stored hash must agree too, so an entry whose hash does not belong to its stem
          // never matches.
          if (e.stem != stem || e.hash != KeywordHash(stem.data(), stem.size()) ||
              !Accepts(plain[k], e.block_id, ending)) {
            continue;
          }
          if (e.own_group) add(k, word, *e.own_group);
          const std::size_t t = word + 1;
          if (t > rest.size()) continue;
          const std::string_view after = rest.substr(t);
          for (const PlainTail& tail : e.tails) {
            if (!after.starts_with(tail.text)) continue;
            std::string_view tail_ending = after.substr(tail.text.size());
            tail_ending = tail_ending.substr(0, tail_ending.find(' '));
            if (Accepts(plain[k], tail.block_id, tail_ending)) {
              add(k, t + tail.text.size() + tail_ending.size(), tail.group);
            }
          }
        }
      }
    }
  }
  return matches->size() <= 2048;
}

bool ReferenceScoreText(std::span<const KeywordDictionary* const> dictionaries,
                        std::string_view text,
                        std::span<const std::int32_t, kGroupWeightCount> group_weights,
                        std::vector<std::int32_t>* scores) {
  const ReferenceMatcher matcher(dictionaries);
  scores->assign(dictionaries.size(), 0);
  std::vector<KeywordMatch> matches;
  for (std::size_t pos = 0; pos < text.size();) {
    if (IsSeparator(text[pos])) {
      ++pos;
      continue;
    }
    if (!matcher.FindMatches(text.substr(pos), &matches)) return false;
    // (set, length) -> weights of its matches
    std::map<std::pair<std::size_t, std::size_t>, std::vector<std::int64_t>> found;
    for (const KeywordMatch& m : matches) {
      found[{m.set_index, static_cast<std::size_t>(m.length)}].push_back(GroupWeight(group_weights, m.group));
    }
    // Weights 5 and 2 in one pair add 3, since 7 / 2 drops the fraction; the unsigned addition
    // makes an overflow wrap around.
    for (const auto& [key, weights] : found) {
      std::int64_t sum = 0;
      for (std::int64_t w : weights) sum += w;
      (*scores)[key.first] = static_cast<std::int32_t>(
          static_cast<std::uint32_t>((*scores)[key.first]) +
          static_cast<std::uint32_t>(sum / static_cast<std::int64_t>(weights.size())));
    }
    while (pos < text.size() && !IsSeparator(text[pos])) ++pos;
  }
  return true;
}
