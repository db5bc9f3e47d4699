/*
 * Counts the processors open to the process, and runs one function on a thread with a stack of
 * fixed size. The constructor moves the function into a heap-held Native, and RunWork calls it
 * there by address, so Native must outlive the join in the destructor. When the start fails the
 * constructor throws, so the destructor never joins a thread that was not created.
 */
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <system_error>
#include <thread>

#include "batch/worker_thread.h"

namespace cubic::batch {

std::size_t AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
  }
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  return std::max(1u, std::thread::hardware_concurrency());
}

struct WorkerThread::Native {
  pthread_t thread{};
  std::function<void()> work;
};

namespace {

void* RunWork(void* work) {
  (*static_cast<std::function<void()>*>(work))();
  return nullptr;
}

// Throws the error code that a pthread function returned, if any.
void Check(int error, const char* what) {
  if (error != 0) throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

WorkerThread::WorkerThread(std::function<void()> work)
    : native_(std::make_unique<Native>(Native{{}, std::move(work)})) {
  pthread_attr_t attributes;
  Check(pthread_attr_init(&attributes), "pthread_attr_init");
  int error = pthread_attr_setstacksize(&attributes, kWorkerStackBytes);
  if (error == 0) error = pthread_create(&native_->thread, &attributes, RunWork, &native_->work);
  // Released before the check, because a throw there would skip it.
  pthread_attr_destroy(&attributes);
  Check(error, "pthread_create");
}

WorkerThread::~WorkerThread() { pthread_join(native_->thread, nullptr); }

}  // namespace cubic::batch
