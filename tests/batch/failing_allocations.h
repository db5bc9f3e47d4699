// Allocations that fail on purpose, on every thread: the batch tests
// replace the global operator new so that memory can run short at a chosen
// size, or once a chosen amount is held.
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

// While it lives, an allocation throws std::bad_alloc when the bytes taken
// since it began, and not yet given back, would exceed `bytes`: a limit of
// memory as the whole process meets it, where storage that some part keeps
// is missing for every other.
class MemoryBudget {
 public:
  explicit MemoryBudget(std::size_t bytes);
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;
  ~MemoryBudget();
};

}  // namespace cubic::batch::testing
