// How many processors the process may run on.
#pragma once

#include <cstddef>

namespace cubic::batch {

// The processors of the process's CPU affinity mask where the system has
// one (Linux), else those the system reports; at least 1.
std::size_t AvailableProcessors();

}  // namespace cubic::batch
