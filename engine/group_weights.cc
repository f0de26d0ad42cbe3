/*
 * Builds the starting weight table: every entry its own index, then the first five overwritten.
 */
#include "engine/group_weights.h"

GroupWeights InitialGroupWeights() {
  GroupWeights weights;
  for (std::size_t i = 0; i < weights.size(); ++i) weights[i] = static_cast<std::int32_t>(i);
  weights[0] = 0;
  weights[1] = 2;
  weights[2] = 5;
  weights[3] = 1;
  weights[4] = 1;
  return weights;
}
