/*
 * Groups equal words by scattering variable-length records into parts by the low half of their
 * hash, then grouping each part on its own. Count tallies bytes per part, Place turns the tallies
 * into offsets, Add fills the parts through per-part cursors, and Group rewrites each part in
 * place. The calls must come in that order, and Add must repeat the sequence of Count, since it
 * takes each hash from the list Count left rather than computing it.
 */
#include "engine/word_buckets.h"

#include <algorithm>
#include <bit>
#include <new>

#include "engine/word_table.h"

namespace {

// Words per part, about: a part's records and its own hash table then stay
// in the cache while it is grouped.
constexpr std::size_t kWordsPerPart = 512;
constexpr std::uint32_t kNone = UINT32_MAX;

// Records are short and a multiple of 4 bytes: a loop beats a call.
void CopyRecord(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
  for (std::size_t i = 0; i < size; i += 4) {
    std::uint32_t v;
    std::memcpy(&v, from + i, 4);
    std::memcpy(to + i, &v, 4);
  }
}

}  // namespace

WordBuckets::WordBuckets(std::size_t words) : hashes_(words) {
  // For 20000 words, 20000 / 512 = 39 rounds up to 64 parts, so the top 6 of the low 32 hash bits
  // choose the part and the shift is 26. Below 1024 words there is one part and the shift is 32,
  // which is defined because Part shifts a 64-bit value.
  const std::size_t parts = std::bit_ceil(std::max<std::size_t>(1, words / kWordsPerPart));
  const unsigned bits = std::min(16u, static_cast<unsigned>(std::countr_zero(parts)));
  part_shift_ = 32 - bits;
  part_starts_.assign((std::size_t{1} << bits) + 1, 0);
}

void WordBuckets::Count(std::uint64_t hash, std::size_t key_length) {
  hashes_[counted_++] = hash;
  // Tallied one place up, so that the running sum in Place leaves each part's start at its own
  // index and the total at the end.
  part_starts_[Part(hash) + 1] += RecordSize(key_length);
}

void WordBuckets::Place() {
  for (std::size_t p = 1; p < part_starts_.size(); ++p) part_starts_[p] += part_starts_[p - 1];
  // Offsets of records are kept in 32 bits.
  if (part_starts_.back() > UINT32_MAX) throw std::bad_alloc();
  part_cursors_.assign(part_starts_.begin(), part_starts_.end() - 1);
  // The block is made of 32-bit units, which gives records the 4-byte alignment they need; record
  // sizes are multiples of 4, so the division is exact.
  bytes_.resize(part_starts_.back() / 4);
}

// The key length must be the one given to Count for this word; a longer key would push the cursor
// into the next part.
void WordBuckets::Add(const std::uint8_t* key, std::size_t key_length, std::size_t ending_length,
                      const WordHit& hit) {
  const std::uint64_t hash = hashes_[added_++];
  std::uint64_t& cursor = part_cursors_[Part(hash)];
  auto* p = reinterpret_cast<std::uint8_t*>(bytes_.data()) + cursor;
  auto* record = reinterpret_cast<Record*>(p);
  record->hash_low = static_cast<std::uint32_t>(hash);
  record->hash_high = static_cast<std::uint32_t>(hash >> 32);
  record->hit = hit;
  record->key_length = static_cast<std::uint16_t>(key_length);
  record->ending_length = static_cast<std::uint8_t>(ending_length);
  CopyBytes(p + kKeyOffset, key, key_length);
  cursor += RecordSize(key_length);
}

void WordBuckets::Group() {
  // Each record carries its own hash by now.
  hashes_ = {};
  keys_.reserve(added_);
  for (std::size_t p = 0; p + 1 < part_starts_.size(); ++p) GroupPart(part_starts_[p], part_starts_[p + 1]);
}

void WordBuckets::GroupPart(std::size_t begin, std::size_t end) {
  local_offsets_.clear();
  for (std::size_t offset = begin; offset < end; offset += RecordSize(RecordAtOffset(offset)->key_length)) {
    local_offsets_.push_back(static_cast<std::uint32_t>(offset));
  }
  const std::size_t n = local_offsets_.size();
  if (n == 0) return;
  // At least twice as many slots as records, so a probe meets a free slot: 3 records get 8 slots.
  const std::size_t capacity = std::bit_ceil(2 * n);
  const std::size_t mask = capacity - 1;
  local_slots_.assign(capacity, 0);  // key number + 1; 0: free
  local_next_.resize(n);
  local_keys_.clear();
  for (std::uint32_t i = 0; i < n; ++i) {
    const Record* r = RecordAtOffset(local_offsets_[i]);
    local_next_[i] = kNone;
    // The low half of the hash is much the same within a part; the high
    // half spreads the part's own table.
    std::size_t s = r->hash_high & mask;
    for (;; s = (s + 1) & mask) {
      const std::uint32_t slot = local_slots_[s];
      if (slot == 0) {
        local_keys_.push_back({i, i, 1});
        local_slots_[s] = static_cast<std::uint32_t>(local_keys_.size());
        break;
      }
      LocalKey& k = local_keys_[slot - 1];
      const Record* first = RecordAtOffset(local_offsets_[k.first]);
      // The whole hash is compared along with the bytes, so equal bytes added under different
      // hashes stay separate keys.
      if (first->hash_low == r->hash_low && first->hash_high == r->hash_high && first->key_length == r->key_length &&
          BytesEqual(KeyOf(first), KeyOf(r), r->key_length)) {
        // Appending at the tail keeps a key's chain in the order its records were added.
        local_next_[k.last] = i;
        k.last = i;
        ++k.count;
        break;
      }
    }
  }
  local_order_.clear();
  for (const LocalKey& k : local_keys_) {
    const std::size_t start = local_order_.size();
    for (std::uint32_t i = k.first; i != kNone; i = local_next_[i]) local_order_.push_back(i);
    if (k.count > 1) {
      // By ending length, keeping the order added within one length: an
      // insertion sort for the few hits most words have.
      const auto ending_length = [this](std::uint32_t i) {
        return RecordAtOffset(local_offsets_[i])->ending_length;
      };
      const auto first = local_order_.begin() + static_cast<std::ptrdiff_t>(start);
      if (k.count <= 32) {
        for (auto i = first + 1; i != local_order_.end(); ++i) {
          const std::uint32_t x = *i;
          auto j = i;
          // Only a strictly longer ending is moved, which keeps equal lengths in order: endings 1,
          // 3, 0, 1 give records 2, 0, 3, 1.
          for (; j != first && ending_length(*(j - 1)) > ending_length(x); --j) *j = *(j - 1);
          *j = x;
        }
      } else {
        std::stable_sort(first, local_order_.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return ending_length(a) < ending_length(b); });
      }
    }
  }
  // The records moved into that order, through a copy of the part.
  local_copy_.resize(end - begin);
  std::uint8_t* const bytes = MutableBytes();
  std::memcpy(local_copy_.data(), bytes + begin, end - begin);
  std::size_t out = begin;
  std::size_t next = 0;
  for (const LocalKey& k : local_keys_) {
    const auto length =
        reinterpret_cast<const Record*>(local_copy_.data() + (local_offsets_[k.first] - begin))->key_length;
    // The records of one key share its length, so one size serves them all. The offsets count from
    // the start of the block but the copy starts at the part, hence the subtraction of begin.
    const std::size_t size = RecordSize(length);
    keys_.push_back({static_cast<std::uint32_t>(out), k.count, length});
    for (std::uint32_t h = 0; h < k.count; ++h) {
      CopyRecord(bytes + out, local_copy_.data() + (local_offsets_[local_order_[next++]] - begin), size);
      out += size;
    }
  }
}
