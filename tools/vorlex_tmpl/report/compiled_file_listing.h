// A compiled keyword dictionary taken apart for people to read: every entry
// with its stem, its forms, its own group and its tails; every ending block
// with its bucket lists. Texts stay 8-bit ANSI here. Every read stays inside
// the dictionary's buffers: a block or tail index that does not decode is
// marked damaged, and what could be read before the fault is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/keyword_dictionary.h"

struct EndingBucketListing {
  unsigned bucket = 0;  // low five bits of the endings' last byte
  std::vector<std::string> endings;
};

struct EndingBlockListing {
  std::uint16_t id = 0;
  std::uint32_t offset = 0;  // inside the block data
  std::uint16_t length = 0;
  unsigned max_ending_length = 0;
  bool bare_stem = false;
  std::vector<EndingBucketListing> buckets;  // in storage order
  bool damaged = false;
};

struct TailRecordListing {
  std::string text;  // after the group's prefix
  std::uint16_t block_id = 0;
  std::int16_t group = 0;
  // The whole tail (prefix and text) with each ending of its block; empty
  // when the block id names no block.
  std::vector<std::string> forms;
};

struct TailGroupListing {
  std::string prefix;  // empty in form A
  std::vector<TailRecordListing> records;
};

struct TailIndexListing {
  char form = 'A';
  std::size_t prefix_length = 0;  // 0 in form A
  std::vector<TailGroupListing> groups;
  bool damaged = false;
};

struct EntryListing {
  std::size_t offset = 0;  // inside the entries area
  std::uint16_t record_length = 0;
  std::int32_t hash = 0;
  bool hash_matches_stem = false;
  std::string stem;
  std::uint16_t block_id = 0;
  bool block_known = true;  // block id 0, or one the dictionary holds
  // The words the entry stands for: the stem with each ending of its block.
  std::vector<std::string> forms;
  std::optional<std::int16_t> own_group;
  std::optional<TailIndexListing> tails;
};

struct DictionaryListing {
  std::int32_t entry_count = 0;
  std::size_t entries_size = 0;
  std::size_t block_data_size = 0;
  std::int32_t max_ending_length = 0;
  std::vector<EntryListing> entries;
  std::vector<EndingBlockListing> blocks;
};

// REQUIRES: the entries tile the entries buffer (as after a successful
// DecodeCompiledKeywordFile or a compilation).
DictionaryListing ListDictionary(const KeywordDictionary& dictionary);

// The endings of a block in storage order, the empty ending first when the
// bare stem is a form.
std::vector<std::string> BlockEndings(const EndingBlockListing& block);
