/*
 * Runs an open-addressed table of one byte per slot: adding claims the first free slot on a hash's
 * walk, and the query replays that walk until a free slot ends it.
 */
#include "engine/probe_walk_guard.h"

ProbeWalkGuard::ProbeWalkGuard(std::size_t entries) {
  // 3 entries give 16 slots, the first power of two above 12; the free ones end the walks.
  std::size_t size = 1;
  while (size <= 4 * entries) size <<= 1;
  slots_.assign(size, kFree);
  mask_ = static_cast<std::uint32_t>(size - 1);
}

std::uint32_t ProbeWalkGuard::Home(std::int32_t hash) const {
  auto h = static_cast<std::uint32_t>(hash);
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h & mask_;
}

void ProbeWalkGuard::Add(std::int32_t hash, bool consistent) {
  std::uint32_t i = Home(hash);
  for (std::uint32_t step = 1; slots_[i] != kFree; ++step) i = (i + step) & mask_;
  slots_[i] = consistent ? kTaken : kInconsistent;
}

bool ProbeWalkGuard::Meets(std::int32_t hash) const {
  std::uint32_t i = Home(hash);
  for (std::uint32_t step = 1; slots_[i] != kFree; ++step) {
    if (slots_[i] == kInconsistent) return true;
    i = (i + step) & mask_;
  }
  return false;
}
