// What the batch tool needs where the systems differ: one definition of
// each in system_unix.cpp and system_windows.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace cubic::batch {

// Before any thread starts: under a limit of address space ("ulimit -v"),
// every thread allocates from one heap (a heap per thread reserves a large
// share of the limit and keeps it), and storage of more than a few pages is
// a mapping of its own, unmapped when freed, so that the thread left alone
// when memory runs short has the room one thread has.
void ShareOneHeapUnderAddressLimit();

// The processors the process may run on (its CPU affinity), at least 1.
std::size_t AvailableProcessors();

// `path` (UTF-8) opened for reading its bytes as they are, or -1 with errno.
int OpenForReading(const std::string& path);

// `fd`, set to pass its bytes unchanged.
int InBinaryMode(int fd);

// True when a read of `fd` may wait for a byte (not for a disk file).
bool ReadWouldWait(int fd);

// True when `fd` is the disk file standard output writes to, by its identity.
bool IsStandardOutput(int fd);

// Throws IoError when standard output is closed, where the system tells so
// before a file opened for input takes its number.
void CheckStandardOutputOpen();

// A thread that runs one function and is joined when the object goes. Its
// stack is smaller than the system's default (8 MiB under a usual "ulimit
// -s"): under a limit of address space every reserved MiB is missed.
class WorkerThread {
 public:
  static constexpr std::size_t kWorkerStackBytes = 1024 * 1024;

  // Throws std::system_error or std::bad_alloc when no thread starts.
  explicit WorkerThread(std::function<void()> work);
  ~WorkerThread();  // waits for `work` to return

 private:
  struct Native;  // the system's handle, in the platform's file
  std::unique_ptr<Native> native_;
};

}  // namespace cubic::batch
