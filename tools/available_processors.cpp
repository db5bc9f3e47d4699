/*
 * Prefers the process's affinity mask on Linux, and asks the thread library when that call fails
 * or elsewhere.
 */
#include "tools/available_processors.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <thread>

namespace cubic::batch {

std::size_t AvailableProcessors() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return std::max(1, CPU_COUNT(&set));
  }
#endif
  // hardware_concurrency() gives 0 when the count is unknown.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace cubic::batch
