// Form compression: the forms of a head or tail become as few stored texts
// as possible, each a stem with an ending block id (ending_block.h) that
// names the endings the stem may take.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/keyword_dictionary.h"
#include "engine/keyword_source_syntax.h"

struct CompressedForm {
  std::string_view text;  // a view of the source: a whole form or its stem
  std::uint16_t block_id = 0;
};

// Compresses `forms` into *out. A single form comes back unchanged with id 0.
// Several forms are sorted (low five bits of the last byte, greatest first;
// then the bytes from the last one backwards as signed values, smaller
// first; then shorter first; an empty form sorts by the byte before it) and
// freed of repeats; then, while more than one is left, their common stem is
// tried with one ending block (an identical stored block is shared); when
// no block can be built or stored, the form that breaks the stem is split
// off and stored whole with id 0. The blocks used raise the dictionary's
// max ending length. False for an empty list.
bool CompressForms(std::vector<SourceForm> forms, KeywordDictionary* dictionary,
                   std::vector<CompressedForm>* out);
