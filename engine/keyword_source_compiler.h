// CompileKeywordSource: keyword source text (keyword_source_syntax.h), in
// the form NormalizeText gives it, into a KeywordDictionary.
//
// Consecutive lines with the same head form a group. A group becomes one
// KeywordEntry per compressed head form, each with the same own group
// number (the last line without a tail gives it) and a copy of the same
// TailIndex (the compressed forms of every tail, with their lines' group
// numbers).
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/keyword_dictionary.h"

// Working limits of one group.
constexpr std::size_t kMaxGroupLines = 4096;
constexpr std::size_t kMaxGroupTailForms = 4096;
constexpr std::size_t kTailFormsRoomPerTail = 256;
constexpr std::size_t kMaxHeadForms = 4096;

// Clears the dictionary and compiles `source` into it; the dictionary's set
// index (set before) is stamped into every entry. True when the whole text
// compiled. On the first failure compilation stops: the groups finished
// before stay in the dictionary and usable, the failing group and every
// later line are left out. Failures: a group of more than 4096 lines, more
// tail forms than a group's limits allow, a variant list with no form, a
// head form or tail text of more than 255 bytes, a tail index that cannot
// be built, an entry record of more than 65535 bytes, memory running out.
bool CompileKeywordSource(KeywordDictionary* dictionary, std::string_view source);
