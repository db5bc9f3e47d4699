#include <algorithm>
#include <thread>

#include "batch/worker_thread.h"

namespace cubic::batch {

std::size_t AvailableProcessors() { return std::max(1u, std::thread::hardware_concurrency()); }

// A thread's stack is reserved as the program's header says (a few MiB),
// and no limit of address space stands against it.
void UseSmallThreadStacks() {}

}  // namespace cubic::batch
