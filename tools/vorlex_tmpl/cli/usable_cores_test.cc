#include "tools/vorlex_tmpl/cli/usable_cores.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace {

// The count follows the affinity mask, as under taskset, not the machine's
// processor count.
TEST(UsableCoreCount, FollowsTheAffinityMask) {
  cpu_set_t original;
  ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
  EXPECT_EQ(UsableCoreCount(), static_cast<unsigned>(CPU_COUNT(&original)));

  int first = 0;
  while (!CPU_ISSET(first, &original)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned restricted = UsableCoreCount();
  ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
  EXPECT_EQ(restricted, 1u);
}

}  // namespace
