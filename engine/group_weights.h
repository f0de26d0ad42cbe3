// The engine's group weights: what each group number of a keyword set adds
// when it matches.
#pragma once

#include <array>
#include <cstdint>
#include <span>

constexpr std::size_t kGroupWeightCount = 1024;
using GroupWeights = std::array<std::int32_t, kGroupWeightCount>;

// Entry 0 = 0, 1 = 2, 2 = 5, 3 = 1, 4 = 1, and entry i = i from 5 to 1023.
GroupWeights InitialGroupWeights();

// The weight of group number g: the group weight of entry g for 0..1023;
// any other number (1024 and above, and, by this engine's choice, a
// negative one) is its own weight.
inline std::int32_t GroupWeight(std::span<const std::int32_t, kGroupWeightCount> weights,
                                std::int16_t group) {
  return group >= 0 && static_cast<std::size_t>(group) < kGroupWeightCount ? weights[group] : group;
}
