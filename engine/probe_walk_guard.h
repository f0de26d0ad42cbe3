// ProbeWalkGuard: where the matching rule fails on an entry that does not
// lie in the set its flags name. The rule visits, for each split of a
// word, the slots of a one-slot-per-entry hash table along the probe walk
// of the stem's hash, and fails on such an entry there, whatever its hash.
// The guard keeps that table (a power of two greater than 4 x the entries;
// an entry's walk starts at a full mix of its hash AND mask, then steps by
// 1, 2, 3, ...), holding for each slot only whether it is free, taken, or
// taken by an inconsistent entry. The matcher builds it only when some
// entry is inconsistent.
#pragma once

#include <cstdint>
#include <vector>

class ProbeWalkGuard {
 public:
  explicit ProbeWalkGuard(std::size_t entries);
  // Enters the next entry, in the rule's insertion order.
  void Add(std::int32_t hash, bool consistent);
  // Whether the walk of `hash` meets an inconsistent entry.
  bool Meets(std::int32_t hash) const;

 private:
  enum Slot : std::uint8_t { kFree, kTaken, kInconsistent };
  std::uint32_t Home(std::int32_t hash) const;
  std::vector<std::uint8_t> slots_;
  std::uint32_t mask_;
};
