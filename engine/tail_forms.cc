/*
 * Turns the tail index of one entry into the flat list of forms that the matcher compares with a
 * text. Append collects the prefixes under which a list can be found, looks each one up with
 * FindTailList as for a text, and writes one form per record that keeps an ending. The prefix and
 * ending views point into memory owned elsewhere, so the index must stay in place during the call.
 */
#include "engine/tail_forms.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/matcher_records.h"
#include "engine/tail_index.h"

using namespace engine_bytes;

namespace {

// The distinct prefixes a text can present to FindTailList: in form A the
// empty one; in form B the slots' (a text whose first n bytes match no slot
// finds no list).
void CandidatePrefixes(const std::uint8_t* index, const std::uint8_t* limit,
                       std::vector<std::string_view>* out) {
  std::vector<std::string_view>& prefixes = *out;
  prefixes.clear();
  if (!HasBytes(index, limit, 1)) return;
  if (*index == kTailIndexFormA) {
    prefixes.emplace_back();
    return;
  }
  std::uint32_t j = 0;
  std::uint8_t n = 0;
  const std::uint8_t* p = DecodePackedCount(index, limit, &j);
  p = DecodeU8(p, limit, &n);
  if (p == nullptr || j == 0) return;
  // A single slot has no offset field, as its list follows directly: for 01 04 "base" the slot is
  // 4 bytes, and with two slots each would be 6.
  const std::size_t slot_size = j == 1 ? n : n + kTailSlotOffsetSize;
  for (std::uint32_t s = 0; s < j; ++s) {
    if (!HasBytes(p, limit, n)) break;
    prefixes.emplace_back(reinterpret_cast<const char*>(p), n);
    if (slot_size == 0 || static_cast<std::size_t>(limit - p) < slot_size) break;
    p += slot_size;
  }
  // FindTailList looks up by prefix, so a prefix repeated in a damaged index would otherwise have
  // its list written twice.
  std::sort(prefixes.begin(), prefixes.end());
  prefixes.erase(std::unique(prefixes.begin(), prefixes.end()), prefixes.end());
}

}  // namespace

bool TailFormsWriter::Append(const std::uint8_t* index, const std::uint8_t* limit, AcceptedEndings* endings,
                             std::size_t budget, ScratchBytes* out, std::uint32_t* count, std::size_t* listed) {
  *count = 0;
  // Kept as an offset, since later resizes may move the buffer. The new bytes hold no set value
  // until the mask is stored at the end.
  const std::size_t mask_at = out->size();
  out->resize(mask_at + kTailFormsMaskSize);
  std::uint32_t mask = 0;
  CandidatePrefixes(index, limit, &prefixes_);
  for (std::string_view prefix : prefixes_) {
    const std::uint8_t* list = nullptr;
    std::size_t prefix_length = 0;
    // The prefix alone serves as the text, so a slot whose list cannot be reached is skipped here.
    if (!FindTailList(index, limit, reinterpret_cast<const std::uint8_t*>(prefix.data()), prefix.size(),
                      &list, &prefix_length)) {
      continue;
    }
    TailRecordReader reader(list, limit);
    TailRecordView record;
    while (reader.Next(&record)) {
      kept_.clear();
      std::size_t ending_bytes = 0;
      for (std::string_view ending : endings->Of(record.block_id)) {
        if (ending.find(' ') == std::string_view::npos) {
          kept_.push_back(ending);
          ending_bytes += 1 + ending.size();
        }
      }
      if (kept_.empty()) continue;
      *listed += kept_.size();
      // *listed carries over from call to call, so the budget covers all entries together;
      // reaching it exactly still passes.
      if (*listed > budget) return false;
      ++*count;
      const std::size_t length = prefix_length + record.text_length;
      if (length == 0) {
        // An empty form may match whatever byte follows, so no bit may rule it out.
        mask = ~std::uint32_t{0};
      } else {
        const std::uint8_t first = prefix_length != 0 ? static_cast<std::uint8_t>(prefix[0]) : record.text[0];
        // Bytes 32 apart share a bit ('b' and 'B' both take bit 2), so a set bit means only
        // "maybe", while a clear one rules the forms out.
        mask |= TailFormsMaskBit(first);
      }
      const std::size_t endings_size = PackedCountSize(static_cast<std::uint32_t>(kept_.size())) + ending_bytes;
      // Must equal the bytes written below. For "base" with one empty ending: 2 + 1 + 4 + 1 + 2 =
      // 10.
      const std::size_t form_size = 2 + (length < 255 ? 1 : 3) + length +
                                    PackedCountSize(static_cast<std::uint32_t>(endings_size)) + endings_size;
      const std::size_t at = out->size();
      out->resize(at + form_size);
      std::uint8_t* p = out->data() + at;
      StoreU16(p, static_cast<std::uint16_t>(record.group));
      p += 2;
      if (length < 255) {
        *p++ = static_cast<std::uint8_t>(length);
      } else {
        *p++ = 255;
        // Prefix and record text are at most 255 bytes each, so the sum, up to 510, fits a u16.
        StoreU16(p, static_cast<std::uint16_t>(length));
        p += 2;
      }
      // The empty prefix of form A has a null data pointer, which memcpy must not be given even
      // for 0 bytes.
      if (prefix_length != 0) std::memcpy(p, prefix.data(), prefix_length);
      p += prefix_length;
      if (record.text_length != 0) std::memcpy(p, record.text, record.text_length);
      p += record.text_length;
      p = matcher_records::WriteCount(p, static_cast<std::uint32_t>(endings_size));
      p = matcher_records::WriteCount(p, static_cast<std::uint32_t>(kept_.size()));
      for (std::string_view ending : kept_) {
        *p++ = static_cast<std::uint8_t>(ending.size());
        if (!ending.empty()) std::memcpy(p, ending.data(), ending.size());
        p += ending.size();
      }
    }
  }
  // Without forms the mask's room is given back and *out is as before. The block's leading count
  // is left to the caller, who gets it in *count.
  if (*count == 0) {
    out->resize(mask_at);
  } else {
    StoreU32(out->data() + mask_at, mask);
  }
  return true;
}
