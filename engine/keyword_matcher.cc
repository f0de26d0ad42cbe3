/*
 * Finds the matches at one position of a text by looking up its first word, and further candidate
 * ends of it, in a table built beforehand. FindMatches clears the caller's list, runs the guard if
 * there is one, then sends each candidate end down one of two paths. In the whole-word layout the
 * table record already spells out groups and tail forms, while in the stem layout each split is
 * looked up and its ending tested against the dictionary. Both paths append through Report, whose
 * false travels up through the callers and ends the search. Probe and FetchTails bring the table
 * data into cache ahead of that work and change no result.
 */
#include "engine/keyword_matcher.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/keyword_entry.h"
#include "engine/keyword_hash.h"
#include "engine/matcher_records.h"
#include "engine/probe_walk_guard.h"
#include "engine/tail_forms.h"
#include "engine/tail_index.h"
#include "engine/text_words.h"

namespace {

// NextSpace from 0 for the short words of a text: 16 bytes at a time.
// *no_line_break tells whether the bytes before that space are known to
// hold no line break.
std::size_t FirstSpace(const std::uint8_t* text, std::size_t length, bool* no_line_break) {
#if defined(__SSE2__)
  // The vector load reads 16 bytes whatever the text holds, so shorter texts must take the
  // NextSpace path below.
  if (length >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const auto spaces = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
    if (spaces != 0) {
      const auto breaks = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))));
      // The lowest set bit is the first space. For "car dealer in to" it is bit 3, so the mask (1
      // << 3) - 1 = 7 keeps just the line breaks found in bytes 0 to 2.
      const unsigned first = static_cast<unsigned>(__builtin_ctz(spaces));
      *no_line_break = (breaks & ((1u << first) - 1)) == 0;
      return first;
    }
  }
#endif
  *no_line_break = false;
  // Here false means "not known" rather than "a line break is there": this path does not look for
  // one.
  return NextSpace(text, 0, length);
}

// Appends one match, or returns false once 2048 are stored. The match after the 2048th is
// therefore the one that fails, and the earlier ones stay in the list.
bool Report(std::vector<KeywordMatch>* matches, std::size_t length, std::uint16_t set_index,
            std::int16_t group) {
  if (matches->size() >= kMaxMatchesPerPosition) return false;
  matches->push_back({static_cast<std::int32_t>(length), set_index, group});
  return true;
}

}  // namespace

// Reserving the full limit up front means that push_back in Report never has to reallocate.
MatchList::MatchList() { matches_.reserve(kMaxMatchesPerPosition); }

KeywordMatcher::KeywordMatcher() = default;
KeywordMatcher::~KeywordMatcher() = default;

void KeywordMatcher::Clear() {
  dictionaries_ = {};
  layout_ = Layout::kWholeWords;
  table_.Clear();
  entries_ = {};
  guard_.reset();
  max_ending_length_ = 0;
  indexed_entries_ = 0;
}

std::size_t KeywordMatcher::memory_bytes() const {
  return table_.memory_bytes() + entries_.capacity() * sizeof(entries_[0]);
}

WordProbe KeywordMatcher::Probe(const char* text, std::size_t length) const {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  WordProbe probe;
  probe.word = static_cast<std::uint32_t>(FirstSpace(bytes, length, &probe.no_line_break));
  probe.hash = WordHash(bytes, probe.word);
  table_.FetchSlot(probe.hash);
  return probe;
}

// Repeats the walk of MatchWholeWord over a record's hits, but only to prefetch. The steps over
// the optional fields must stay the same in both, or the offset read here would come from the
// wrong bytes.
void KeywordMatcher::FetchTails(const char* text, WordProbe* probe) const {
  using namespace matcher_records;
  // Hits of the stem layout hold a set index and an entry number, with no offset of tail forms to
  // follow.
  if (layout_ != Layout::kWholeWords) return;
  const std::uint8_t* record = table_.LookUp(reinterpret_cast<const std::uint8_t*>(text), probe);
  if (record == nullptr) return;
  // Only the first few hits' forms are fetched: most words have one or two
  // hits. A hit's forms lie just after this record when it was the first
  // to name them, elsewhere in the arena when an earlier record was.
  constexpr std::uint32_t kHitsFetched = 4;
  std::uint32_t hits = 0;
  const std::uint8_t* p = ReadCount(record, &hits);
  for (hits = std::min(hits, kHitsFetched); hits > 0; --hits) {
    const std::uint16_t head = engine_bytes::LoadU16(p);
    p += kHitHeadSize;
    if (head & kHitHasOwnGroup) p += kHitOwnGroupSize;
    if (head & kHitHasTailForms) {
      const std::uint8_t* forms = table_.arena() + engine_bytes::LoadU32(p);
      __builtin_prefetch(forms);
      __builtin_prefetch(forms + 64);
      p += kHitTailOffsetSize;
    }
  }
}

bool KeywordMatcher::FindMatches(const char* text, std::size_t length, MatchList* list) const {
  return FindMatches(text, length, Probe(text, length), list);
}

bool KeywordMatcher::FindMatches(const char* text, std::size_t length, const WordProbe& probe,
                                 MatchList* list) const {
  list->matches_.clear();
  // An empty table alone is not enough to stop: with a guard, a word that matches nothing can
  // still make the call fail.
  if (table_.empty() && guard_ == nullptr) return true;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  std::size_t ends[kMaxCandidateEnds];
  const std::size_t count = CandidateEnds(bytes, length, probe.word, ends);
  const std::size_t longest_ending = static_cast<std::size_t>(max_ending_length_);

  if (guard_ != nullptr) {
    // The rule's walk for every split, on a window of running prefix hashes
    // (a stem ends at most 255 bytes before its candidate end).
    std::array<std::uint32_t, matcher_records::kPrefixWindow> prefix;
    // After n bytes, prefix[n % size] holds the unfinished hash of the first n bytes. One pass
    // over the text thus serves all candidate ends, since each continues from where the previous
    // one stopped.
    std::uint32_t running = 0;
    std::size_t hashed = 0;
    prefix[0] = 0;
    for (std::size_t c = 0; c < count; ++c) {
      for (; hashed < ends[c]; ++hashed) {
        running = KeywordHashStep(running, bytes[hashed]);
        prefix[(hashed + 1) % prefix.size()] = running;
      }
      // With a longest ending of 1, "cars" tests the hashes of "cars" and "car". This runs for all
      // candidates before any matching, so a failure here leaves the list empty.
      for (std::size_t i = 0; i <= std::min(longest_ending, ends[c]); ++i) {
        if (guard_->Meets(KeywordHashFinish(prefix[(ends[c] - i) % prefix.size()]))) return false;
      }
    }
  }

  for (std::size_t c = 0; c < count; ++c) {
    const std::size_t word = ends[c];
    if (layout_ == Layout::kStems) {
      if (!MatchStems(bytes, length, word, c == 0 ? &probe : nullptr, list)) return false;
      continue;
    }
    // The probe's hash covers the first word alone, so later candidate ends, which reach further,
    // are hashed afresh.
    const std::uint8_t* record = c == 0 ? table_.Find(bytes, probe) : table_.Find(bytes, word, WordHash(bytes, word));
    if (record != nullptr && !MatchWholeWord(bytes, length, word, record, list)) return false;
  }
  return true;
}

// Walks the hits of one word record. A hit is a two-byte head, then the own group and then the
// offset of the tail forms, each present only if its flag is set; p has to pass them in that order
// to reach the next hit.
bool KeywordMatcher::MatchWholeWord(const std::uint8_t* text, std::size_t length, std::size_t word,
                                    const std::uint8_t* record, MatchList* list) const {
  using namespace matcher_records;
  std::uint32_t hits = 0;
  const std::uint8_t* p = ReadCount(record, &hits);
  for (; hits > 0; --hits) {
    const std::uint16_t head = engine_bytes::LoadU16(p);
    const std::uint16_t set_index = head & kHitSetIndexMask;
    p += kHitHeadSize;
    if (head & kHitHasOwnGroup) {
      if (!Report(&list->matches_, word, set_index, engine_bytes::LoadI16(p))) return false;
      p += kHitOwnGroupSize;
    }
    if (head & kHitHasTailForms) {
      const std::uint8_t* forms = table_.arena() + engine_bytes::LoadU32(p);
      p += kHitTailOffsetSize;
      if (!MatchTailForms(forms, set_index, text, length, word, list)) return false;
    }
  }
  return true;
}

bool KeywordMatcher::MatchTailForms(const std::uint8_t* forms, std::uint16_t set_index,
                                    const std::uint8_t* text, std::size_t length,
                                    std::size_t head_length, MatchList* list) const {
  // The phrase goes on after the head word and one byte.
  const std::size_t t = head_length + 1;
  // For the text "car", t is 4 and the length 3, so no tail can follow. For "car " both are 4: the
  // walk goes on, as a form with empty text may still match, but there is no byte to test against
  // the mask.
  if (t > length) return true;
  std::uint32_t count = 0;
  const std::uint8_t* p = matcher_records::ReadCount(forms, &count);
  if (count == 0) return true;
  // Most words after a head start no form's text.
  if (t < length && (engine_bytes::LoadU32(p) & TailFormsMaskBit(text[t])) == 0) return true;
  p += kTailFormsMaskSize;
  for (; count > 0; --count) {
    const std::int16_t group = engine_bytes::LoadI16(p);
    std::size_t k = p[2];
    const std::uint8_t* form_text = p + 3;
    // A length byte of 255 is an escape: the real length follows in two bytes, and the text starts
    // after them.
    if (k == 255) {
      k = engine_bytes::LoadU16(form_text);
      form_text += 2;
    }
    std::uint32_t rest = 0;
    const std::uint8_t* endings_start = matcher_records::ReadCount(form_text + k, &rest);
    // Moves to the next form before anything is compared, so that the continue below can skip this
    // one without reading its endings.
    p = endings_start + rest;
    if (k > length - t || !BytesEqual(form_text, text + t, k)) continue;
    std::uint32_t endings = 0;
    const std::uint8_t* e = matcher_records::ReadCount(endings_start, &endings);
    const std::size_t ending_start = t + k;
    // The ending must fill the rest of the word exactly. In "car dealers" the form "dealer" starts
    // at 4 and has k = 6, so the ending runs from 10 to 11; a listed "s" matches and the reported
    // length is 11, head included.
    const std::size_t ending_length = NextSpace(text, ending_start, length) - ending_start;
    for (; endings > 0; --endings) {
      const std::size_t n = *e;
      if (n == ending_length && BytesEqual(e + 1, text + ending_start, n) &&
          !Report(&list->matches_, ending_start + n, set_index, group)) {
        return false;
      }
      e += 1 + n;
    }
  }
  return true;
}

bool KeywordMatcher::MatchStems(const std::uint8_t* text, std::size_t length, std::size_t word,
                                const WordProbe* probe, MatchList* list) const {
  using namespace matcher_records;
  // Capped at the word's length so that word - i cannot wrap below zero.
  const std::size_t longest_ending = std::min(static_cast<std::size_t>(max_ending_length_), word);
  // Trying the shortest ending first gives matches in order of ending length: "cars" is looked up
  // whole, then as "car" with the ending "s".
  for (std::size_t i = 0; i <= longest_ending; ++i) {
    const std::size_t stem = word - i;
    const std::uint64_t hash = i == 0 && probe != nullptr ? probe->hash : WordHash(text, stem);
    const std::uint8_t* record = table_.Find(text, stem, hash);
    if (record == nullptr) continue;
    std::uint32_t hits = 0;
    const std::uint8_t* p = ReadCount(record, &hits);
    for (; hits > 0; --hits, p += kStemHitSize) {
      const std::uint16_t set_index = engine_bytes::LoadU16(p);
      // A hit carries the entry's number rather than its address; entries_ turns it back into a
      // record inside the dictionary.
      const std::uint8_t* e = entries_[engine_bytes::LoadU32(p + 2)];
      const KeywordDictionary& dictionary = *dictionaries_[set_index];
      if (dictionary.EndingTest(EntryBlockId(e), text + stem, i) &&
          !ReportEntry(e, dictionary, set_index, text, length, word, list)) {
        return false;
      }
    }
  }
  return true;
}

bool KeywordMatcher::ReportEntry(const std::uint8_t* e, const KeywordDictionary& dictionary,
                                 std::uint16_t set_index, const std::uint8_t* text,
                                 std::size_t length, std::size_t head_length,
                                 MatchList* list) const {
  const std::uint16_t flags = EntryFlags(e);
  const std::uint8_t* const record_end = e + EntryRecordLength(e);
  // In a record with the stem "car", the stem ends at offset 11 + 3 = 14. An own group takes bytes
  // 14 and 15, which puts the tail index at 16; without one it starts at 14.
  const std::uint8_t* after_stem = EntryStem(e) + EntryStemLength(e);
  if (flags & kEntryHasOwnGroup) {
    // A record too short for the group its flag announces reports nothing, tails included, and
    // does not stop the search.
    if (record_end - after_stem < static_cast<std::ptrdiff_t>(kEntryOwnGroupSize)) return true;
    if (!Report(&list->matches_, head_length, set_index, engine_bytes::LoadI16(after_stem))) {
      return false;
    }
    after_stem += kEntryOwnGroupSize;
  }
  if (flags & kEntryHasTailIndex) {
    return MatchTails(dictionary, set_index, after_stem, record_end, text, length, head_length, list);
  }
  return true;
}

bool KeywordMatcher::MatchTails(const KeywordDictionary& dictionary, std::uint16_t set_index,
                                const std::uint8_t* tail_index, const std::uint8_t* record_end,
                                const std::uint8_t* text, std::size_t length,
                                std::size_t head_length, MatchList* list) const {
  // The phrase goes on after the head word and one byte.
  std::size_t t = head_length + 1;
  // Must come before the subtraction, which is unsigned and would wrap to a huge remaining length.
  if (t > length) return true;
  std::size_t remaining = length - t;

  const std::uint8_t* records = nullptr;
  std::size_t prefix_length = 0;
  if (!FindTailList(tail_index, record_end, text + t, remaining, &records, &prefix_length)) {
    return true;
  }
  // The chosen list's records hold only the text after the prefix that FindTailList has matched,
  // so the comparison starts behind it.
  t += prefix_length;
  remaining -= prefix_length;

  TailRecordReader reader(records, record_end);
  TailRecordView record;
  while (reader.Next(&record)) {
    const std::size_t k = record.text_length;
    // The length test has to come first, as it keeps memcmp within the text.
    if (k > remaining || std::memcmp(record.text, text + t, k) != 0) continue;
    const std::size_t ending_start = t + k;
    const std::size_t ending_length = NextSpace(text, ending_start, ending_start + (remaining - k)) - ending_start;
    // Block ids count within one dictionary, so a tail's ending must be tested by the dictionary
    // its head entry came from.
    if (dictionary.EndingTest(record.block_id, text + ending_start, ending_length) &&
        !Report(&list->matches_, ending_start + ending_length, set_index, record.group)) {
      return false;
    }
  }
  return true;
}
