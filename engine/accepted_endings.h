// AcceptedEndings: every ending that the ending test of one dictionary
// accepts for a block id, listed once per block, so that the matcher can
// write each stem out with its endings at build time. Build-time only.
//
// An ending is listed when KeywordDictionary::EndingTest(id, ending) is
// true; that test finds an ending only in the bucket list of its last byte,
// so the lists of a block, walked as the test walks them, hold every ending
// it can accept. A damaged block (bad offsets, lists that run past its end,
// endings in the wrong bucket, repeats) lists exactly what the test accepts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/keyword_dictionary.h"
#include "engine/scratch_memory.h"

class AcceptedEndings {
 public:
  explicit AcceptedEndings(const KeywordDictionary& dictionary);

  // The endings block `id` accepts (block id 0: the empty ending alone),
  // each once, shortest first; they point into the dictionary's block data.
  // Valid until the next call.
  std::span<const std::string_view> Of(std::uint16_t id);

 private:
  const KeywordDictionary& dictionary_;
  ScratchVector<std::uint32_t> first_;  // by block id: start in endings_, or kUnlisted
  ScratchVector<std::uint32_t> count_;
  ScratchVector<std::string_view> endings_;
  static constexpr std::uint32_t kUnlisted = UINT32_MAX;
};
