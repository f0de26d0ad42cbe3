// Tail forms: the phrase continuations of one head word with the endings
// their blocks accept listed beside them, so that the matcher compares a
// text with them without reading the tail index or an ending block. Built
// once per entry when the matcher is built.
//
// A tail record matches a text when its text (after the prefix of its
// group) follows, and the rest of that word, up to the next space, is an
// ending its block accepts: here, when the form's text (group prefix and
// record text) follows and the rest of the word is one of its endings.
//
// Tail forms block, in the matcher's arena:
//   packed count r | when r > 0: u32 mask of the forms' first text bytes
//   (TailFormsMaskBit; every bit when a form's text is empty) |
//   r forms, each:
//     i16 group | text length k: 1 byte when below 255, else 255 and a u16 |
//     k bytes | packed size s of the rest of the form (so that a form whose
//     text does not follow is passed over in one step) |
//     packed count c | c endings, each: u8 length n | n bytes
// Forms come in the order of the tail records of their list, so the
// matches of a text come in the order FindMatches reports them. A record
// whose block accepts no ending without a space (the ending tested stops at
// a space) gets no form; nor do records of lists no text can reach.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/accepted_endings.h"
#include "engine/byte_coding.h"
#include "engine/scratch_memory.h"


constexpr std::size_t kTailFormsMaskSize = 4;
inline std::uint32_t TailFormsMaskBit(std::uint8_t byte) { return std::uint32_t{1} << (byte & 31); }

// Writes the tail forms of entries one after another; keeps its scratch
// between calls, so that the entries of a build cost no allocations.
class TailFormsWriter {
 public:
  // Appends to *out the forms of the tail index at [index, limit), an
  // entry's tail index in the dictionary that `endings` lists, and sets
  // *count to how many; reads stay inside [index, limit) as the matcher's
  // reads do, and a damaged index gives exactly the forms that can match.
  // *listed grows by the endings listed; false, and *out partial, once it
  // passes `budget`.
  bool Append(const std::uint8_t* index, const std::uint8_t* limit, AcceptedEndings* endings,
              std::size_t budget, ScratchBytes* out, std::uint32_t* count, std::size_t* listed);

 private:
  std::vector<std::string_view> prefixes_;
  std::vector<std::string_view> kept_;
};
