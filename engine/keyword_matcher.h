// KeywordMatcher: one table over the KeywordEntry records of every indexed
// keyword set, and FindMatches, which reports every keyword and phrase of
// every set that starts at a position of a normalised text.
//
// The matching rule tries each split of a word into a stem and an ending.
// The matcher instead writes every stem out, at build time, with each
// ending its block accepts (at most the max ending length long): a word of
// the text then costs one look-up of the whole word, in a table that holds
// one record per distinct word (word_table.h). The record lists, in the
// order FindMatches reports them (ending length, then set, then entry),
// what scoring needs of each entry: its set, its own group, and its tails
// with the endings they take (tail_forms.h), placed after the first record
// that names them. Matches, their order and the failures
// are those of the rule.
//
// Two cases keep to the rule by other means:
// - Words written out would take far more room than the dictionaries
//   (blocks of many endings shared by many entries, as a crafted compiled
//   file may have): the table is then keyed by stem, and a word costs a
//   look-up per split and ending tests, as the rule says.
// - An entry that does not lie in the set its flags name fails FindMatches
//   when a split's probe walk meets it: such entries are kept, for that
//   test alone, in a table of one slot per entry (ProbeWalkGuard).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/keyword_dictionary.h"
#include "engine/word_table.h"

constexpr std::size_t kMaxIndexedSets = 1024;
constexpr std::size_t kMaxMatchesPerPosition = 2048;

struct KeywordMatch {
  std::int32_t length;     // bytes of the text, from the word's start, covered
  std::uint16_t set_index;  // the matching entry's set (flags bits 0..13)
  std::int16_t group;      // own group of the head word, or the tail's group
};

// The matches of one position, kept between calls so that FindMatches
// allocates nothing. One per caller; not shared across threads.
class MatchList {
 public:
  MatchList();
  std::span<KeywordMatch> matches() { return matches_; }
  std::span<const KeywordMatch> matches() const { return matches_; }

 private:
  friend class KeywordMatcher;
  std::vector<KeywordMatch> matches_;
};

class ProbeWalkGuard;
class TextStems;

class KeywordMatcher {
 public:
  // How the table is keyed: kAuto writes words out unless they would take
  // far more room than the dictionaries. The others are for the tests.
  enum class Layout { kAuto, kWholeWords, kStems };

  KeywordMatcher();
  ~KeywordMatcher();
  KeywordMatcher(const KeywordMatcher&) = delete;  // refers into the sets
  KeywordMatcher& operator=(const KeywordMatcher&) = delete;

  // Indexes the dictionaries at positions 0 to 1023 of `dictionaries` (the
  // dictionary at position k belongs to set index k), replacing any earlier
  // content. The dictionaries must outlive the matcher's use and stay
  // unchanged. False when memory runs out (the matcher is then empty).
  bool Build(std::span<const KeywordDictionary* const> dictionaries, Layout layout = Layout::kAuto);
  // The same for one normalised text: only the entries whose stems
  // `stems` holds are indexed (TextStems of the text, made with
  // MaxEndingLengthOf the dictionaries), so that FindMatches at the text's
  // word starts reports what a matcher of every entry reports; elsewhere
  // it may find less. Far cheaper to build than the whole matcher when the
  // text is short.
  bool BuildFor(std::span<const KeywordDictionary* const> dictionaries, const TextStems& stems,
                Layout layout = Layout::kAuto);
  // The longest ending the matcher tests for these dictionaries.
  static std::int32_t MaxEndingLengthOf(std::span<const KeywordDictionary* const> dictionaries);
  void Clear();

  // Reports into *list every match at the start of text[0, length): for
  // each candidate end of the first word (the word, and up to 9 more words
  // joined by " - " or " / "), each split into stem and ending of at most
  // the max ending length, the entries of that stem whose ending block
  // accepts the ending, with their own group and their tails. False when
  // more than 2048 matches are found, or an entry met on a probe walk does
  // not lie in the dictionary its flags name.
  bool FindMatches(const char* text, std::size_t length, MatchList* list) const;

  // The look-up of a word in steps, so that a caller can have the table
  // fetch the next words while it scores this one: Probe hashes the first
  // word of text[0, length) and fetches its table slot; FetchRecord fetches
  // the record that slot names; FetchTails, once that record is in, finds
  // it and fetches the tail forms of its first hits; FindMatches with the
  // probe then matches (the same as without it).
  WordProbe Probe(const char* text, std::size_t length) const;
  void FetchRecord(WordProbe* probe) const { table_.FetchRecord(probe); }
  void FetchTails(const char* text, WordProbe* probe) const;
  bool FindMatches(const char* text, std::size_t length, const WordProbe& probe, MatchList* list) const;

  Layout layout() const { return layout_; }
  std::size_t table_size() const { return table_.slot_count(); }
  // Entries indexed (that can match).
  std::size_t entry_count() const { return indexed_entries_; }
  std::size_t word_count() const { return table_.record_count(); }
  std::int32_t max_ending_length() const { return max_ending_length_; }
  // Bytes the matcher holds beyond the dictionaries.
  std::size_t memory_bytes() const;

 private:
  struct Builder;

  bool Build(std::span<const KeywordDictionary* const> dictionaries, Layout layout, const TextStems* only);

  bool MatchWholeWord(const std::uint8_t* text, std::size_t length, std::size_t word,
                      const std::uint8_t* record, MatchList* list) const;
  bool MatchStems(const std::uint8_t* text, std::size_t length, std::size_t word,
                  const WordProbe* probe, MatchList* list) const;
  bool MatchTailForms(const std::uint8_t* forms, std::uint16_t set_index, const std::uint8_t* text,
                      std::size_t length, std::size_t head_length, MatchList* list) const;
  // The rule's steps for one entry whose stem and ending passed (stem
  // layout): its own group, then its tails read from its tail index.
  bool ReportEntry(const std::uint8_t* e, const KeywordDictionary& dictionary,
                   std::uint16_t set_index, const std::uint8_t* text, std::size_t length,
                   std::size_t head_length, MatchList* list) const;
  bool MatchTails(const KeywordDictionary& dictionary, std::uint16_t set_index,
                  const std::uint8_t* tail_index, const std::uint8_t* record_end,
                  const std::uint8_t* text, std::size_t length, std::size_t head_length,
                  MatchList* list) const;

  std::vector<const KeywordDictionary*> dictionaries_;
  Layout layout_ = Layout::kWholeWords;
  WordTable table_;
  std::vector<const std::uint8_t*> entries_;  // stem layout: the records, by entry number
  std::unique_ptr<ProbeWalkGuard> guard_;     // null unless some entry is inconsistent
  std::int32_t max_ending_length_ = 0;
  std::size_t indexed_entries_ = 0;
};
