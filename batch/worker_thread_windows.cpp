#include <process.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

#include "batch/worker_thread.h"

namespace cubic::batch {

std::size_t AvailableProcessors() { return std::max(1u, std::thread::hardware_concurrency()); }

// Windows has no limit of address space per process to share.
void ShareOneHeapUnderAddressLimit() {}

struct WorkerThread::Native {
  HANDLE thread = nullptr;
  std::function<void()> work;
};

namespace {

unsigned __stdcall RunWork(void* work) {
  (*static_cast<std::function<void()>*>(work))();
  return 0;
}

}  // namespace

// The stack size is a reservation: Windows commits its pages as the thread
// reaches them.
WorkerThread::WorkerThread(std::function<void()> work)
    : native_(std::make_unique<Native>(Native{nullptr, std::move(work)})) {
  const std::uintptr_t thread =
      _beginthreadex(nullptr, static_cast<unsigned>(kWorkerStackBytes), RunWork, &native_->work,
                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == 0) throw std::system_error(errno, std::generic_category(), "_beginthreadex");
  native_->thread = reinterpret_cast<HANDLE>(thread);
}

WorkerThread::~WorkerThread() {
  WaitForSingleObject(native_->thread, INFINITE);
  CloseHandle(native_->thread);
}

}  // namespace cubic::batch
