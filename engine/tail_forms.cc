#include "engine/tail_forms.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/tail_index.h"

using namespace engine_bytes;

namespace {

// The distinct prefixes a text can present to FindTailList: in form A the
// empty one; in form B the slots' (a text whose first n bytes match no slot
// finds no list).
std::vector<std::string_view> CandidatePrefixes(const std::uint8_t* index, const std::uint8_t* limit) {
  std::vector<std::string_view> prefixes;
  if (!HasBytes(index, limit, 1)) return prefixes;
  if (*index == kTailIndexFormA) {
    prefixes.emplace_back();
    return prefixes;
  }
  std::uint32_t j = 0;
  std::uint8_t n = 0;
  const std::uint8_t* p = DecodePackedCount(index, limit, &j);
  p = DecodeU8(p, limit, &n);
  if (p == nullptr || j == 0) return prefixes;
  const std::size_t slot_size = j == 1 ? n : n + kTailSlotOffsetSize;
  for (std::uint32_t s = 0; s < j; ++s) {
    if (!HasBytes(p, limit, n)) break;
    prefixes.emplace_back(reinterpret_cast<const char*>(p), n);
    if (slot_size == 0 || static_cast<std::size_t>(limit - p) < slot_size) break;
    p += slot_size;
  }
  std::sort(prefixes.begin(), prefixes.end());
  prefixes.erase(std::unique(prefixes.begin(), prefixes.end()), prefixes.end());
  return prefixes;
}

}  // namespace

bool AppendTailForms(const std::uint8_t* index, const std::uint8_t* limit, AcceptedEndings* endings,
                     std::size_t budget, ScratchBytes* out, std::uint32_t* count, std::size_t* listed) {
  *count = 0;
  std::vector<std::string_view> kept;
  for (std::string_view prefix : CandidatePrefixes(index, limit)) {
    const std::uint8_t* list = nullptr;
    std::size_t prefix_length = 0;
    if (!FindTailList(index, limit, reinterpret_cast<const std::uint8_t*>(prefix.data()), prefix.size(),
                      &list, &prefix_length)) {
      continue;
    }
    TailRecordReader reader(list, limit);
    TailRecordView record;
    while (reader.Next(&record)) {
      kept.clear();
      for (std::string_view ending : endings->Of(record.block_id)) {
        if (ending.find(' ') == std::string_view::npos) kept.push_back(ending);
      }
      if (kept.empty()) continue;
      *listed += kept.size();
      if (*listed > budget) return false;
      ++*count;
      const auto put = [out](const void* bytes, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(bytes);
        out->insert(out->end(), p, p + size);
      };
      const auto put_u16 = [out](std::uint32_t v) {
        out->push_back(static_cast<std::uint8_t>(v));
        out->push_back(static_cast<std::uint8_t>(v >> 8));
      };
      put_u16(static_cast<std::uint16_t>(record.group));
      const std::size_t length = prefix_length + record.text_length;
      if (length < 255) {
        out->push_back(static_cast<std::uint8_t>(length));
      } else {
        out->push_back(255);
        put_u16(static_cast<std::uint32_t>(length));
      }
      put(prefix.data(), prefix_length);
      put(record.text, record.text_length);
      if (kept.size() <= kMaxShortPackedCount) {
        out->push_back(static_cast<std::uint8_t>(kept.size()));
      } else {
        out->push_back(kPackedCountEscape);
        const auto n = static_cast<std::uint32_t>(kept.size());
        put(&n, sizeof n);
      }
      for (std::string_view ending : kept) {
        out->push_back(static_cast<std::uint8_t>(ending.size()));
        put(ending.data(), ending.size());
      }
    }
  }
  return true;
}
