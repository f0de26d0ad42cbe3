// How many cores this process may run on.
#pragma once

#include <sched.h>

#include <algorithm>
#include <thread>

// The processors in this process's affinity mask (what taskset or a
// container's cpuset leaves it), at least 1. The number of processors the
// machine has is the fallback when the mask cannot be read.
inline unsigned UsableCoreCount() {
  cpu_set_t mask;
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
    const int count = CPU_COUNT(&mask);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}
