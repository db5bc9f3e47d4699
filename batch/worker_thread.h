// The threads that answer records: started with a small stack of their own,
// so that nothing changes for the other threads of the process.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace cubic::batch {

// The processors the process may run on (on Linux its CPU affinity mask),
// at least 1.
std::size_t AvailableProcessors();

// For the program, once before any thread starts: under a limit of address
// space ("ulimit -v"), makes every thread allocate from one heap. The C
// library gives each thread a heap of its own, which reserves a large
// share of the limit and keeps it after the thread ends; memory that the
// workers free must be there for the thread that answers alone. Storage
// of more than a few pages is mapped on its own there, so that what the
// workers held goes back whole once they end.
void ShareOneHeapUnderAddressLimit();

// A thread that runs one function and is joined when the object goes. Its
// stack is kWorkerStackBytes rather than the system's default (8 MiB under a
// usual "ulimit -s"): answering a record needs little, and under a limit of
// address space ("ulimit -v") every reserved MiB is missed elsewhere.
class WorkerThread {
 public:
  static constexpr std::size_t kWorkerStackBytes = 1024 * 1024;

  // Starts `work` on a new thread. Throws std::system_error when the system
  // starts no thread (no memory for its stack, too many threads) and
  // std::bad_alloc; `work` is then not run.
  explicit WorkerThread(std::function<void()> work);
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  // Waits for `work` to return.
  ~WorkerThread();

 private:
  struct Native;  // the system's handle, in the platform's file
  std::unique_ptr<Native> native_;
};

}  // namespace cubic::batch
