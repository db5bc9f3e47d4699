// What the system gives the batch tool's threads: how many may run at once,
// and how much stack each new one reserves.
#pragma once

#include <cstddef>

namespace cubic::batch {

// The processors the process may run on (on Linux its CPU affinity mask),
// at least 1.
std::size_t AvailableProcessors();

// Makes the threads started from now on reserve a small stack rather than
// the system's default (8 MiB under a usual "ulimit -s"): a thread that
// answers records needs little, and under a limit of address space
// ("ulimit -v") every reserved MiB is missed elsewhere.
void UseSmallThreadStacks();

}  // namespace cubic::batch
