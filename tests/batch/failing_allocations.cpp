#include "tests/batch/failing_allocations.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace cubic::batch::testing {
namespace {

std::atomic<std::size_t> failing_from{SIZE_MAX};
std::atomic<std::size_t> held_limit{SIZE_MAX};
// Bytes taken through new and not yet given back, on every thread.
std::atomic<std::size_t> held{0};

// Takes `size` bytes into the count, or returns false, counting nothing,
// when they are not to be had.
bool Take(std::size_t size) {
  if (size >= failing_from) return false;
  if (held.fetch_add(size) + size > held_limit) {
    held -= size;
    return false;
  }
  return true;
}

void Release(std::size_t size) { held -= size; }

}  // namespace

AllocationsFail::AllocationsFail(std::size_t from) { failing_from = from; }
AllocationsFail::~AllocationsFail() { failing_from = SIZE_MAX; }

MemoryBudget::MemoryBudget(std::size_t bytes) {
  const std::size_t now = held;
  held_limit = bytes > SIZE_MAX - now ? SIZE_MAX : now + bytes;
}
MemoryBudget::~MemoryBudget() { held_limit = SIZE_MAX; }

}  // namespace cubic::batch::testing

namespace {

// Each allocation starts with its size, so that delete counts what it gives
// back; the room keeps the memory after it aligned as new must.
constexpr std::size_t kSizeRoom = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

}  // namespace

// The other forms of new and delete (arrays, nothrow) come to these two.
void* operator new(std::size_t size) {
  if (size == 0) size = 1;
  if (cubic::batch::testing::Take(size)) {
    if (auto* block = static_cast<unsigned char*>(std::malloc(kSizeRoom + size))) {
      std::memcpy(block, &size, sizeof size);
      return block + kSizeRoom;
    }
    cubic::batch::testing::Release(size);
  }
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
  if (memory == nullptr) return;
  auto* block = static_cast<unsigned char*>(memory) - kSizeRoom;
  std::size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  cubic::batch::testing::Release(size);
  std::free(block);
}
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }
