#include "tests/batch/failing_allocations.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace cubic::batch::testing {
namespace {

std::atomic<std::size_t> failing_from{SIZE_MAX};

bool AllocationFails(std::size_t size) { return size >= failing_from; }

}  // namespace

AllocationsFail::AllocationsFail(std::size_t from) { failing_from = from; }
AllocationsFail::~AllocationsFail() { failing_from = SIZE_MAX; }

}  // namespace cubic::batch::testing

// The other forms of new and delete (arrays, nothrow) come to these two.
void* operator new(std::size_t size) {
  if (!cubic::batch::testing::AllocationFails(size)) {
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  }
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
