// Allocations that fail on purpose, on every thread: the batch tests
// replace the global operator new so that memory can run short at a chosen
// size.
#pragma once

#include <cstddef>

namespace cubic::batch::testing {

// While it lives, every allocation of `from` bytes or more throws
// std::bad_alloc; smaller ones are served as usual.
class AllocationsFail {
 public:
  explicit AllocationsFail(std::size_t from);
  AllocationsFail(const AllocationsFail&) = delete;
  AllocationsFail& operator=(const AllocationsFail&) = delete;
  ~AllocationsFail();
};

}  // namespace cubic::batch::testing
