#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "batch/io.h"
#include "batch/system.h"

namespace cubic::batch {

void ShareOneHeapUnderAddressLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    mallopt(M_ARENA_MAX, 1);
    // A size set here also keeps the C library from raising it as large
    // blocks are freed, which would move them back into the heap.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024);
  }
}

std::size_t AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

int OpenForReading(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int InBinaryMode(int fd) { return fd; }

// A regular file is always ready; so is a pipe whose writer has gone
// (POLLHUP), and a descriptor in error, which the read then reports.
bool ReadWouldWait(int fd) {
  pollfd ready{fd, POLLIN, 0};
  int found = 0;
  do {
    found = poll(&ready, 1, 0);
  } while (found < 0 && errno == EINTR);
  return found == 0;
}

bool IsStandardOutput(int fd) {
  struct stat input {
  }, output{};
  return fstat(fd, &input) == 0 && fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(input.st_mode) &&
         input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

void CheckStandardOutputOpen() {
  if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
    throw IoError(std::string("cannot write the output: ") + std::strerror(errno));
  }
}

// The stack is the thread's own mapping, unmapped once it is joined: the
// C library would keep a stack it allocated for reuse, and under a limit
// of address space a worker that ended must leave its room to the rest.
struct WorkerThread::Native {
  pthread_t thread{};
  std::function<void()> work;
  void* stack = MAP_FAILED;
  std::size_t stack_bytes = 0;

  ~Native() {
    if (stack != MAP_FAILED) munmap(stack, stack_bytes);
  }
};

namespace {

void* RunWork(void* work) {
  (*static_cast<std::function<void()>*>(work))();
  return nullptr;
}

void Check(int error, const char* what) {
  if (error != 0) throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

WorkerThread::WorkerThread(std::function<void()> work)
    : native_(std::make_unique<Native>(Native{{}, std::move(work)})) {
  // A page at the stack's low end, never mapped for access, stops a stack
  // that overflows.
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  native_->stack_bytes = kWorkerStackBytes + page;
  native_->stack = mmap(nullptr, native_->stack_bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (native_->stack == MAP_FAILED) Check(errno, "mmap");
  Check(mprotect(native_->stack, page, PROT_NONE) == 0 ? 0 : errno, "mprotect");
  pthread_attr_t attributes;
  Check(pthread_attr_init(&attributes), "pthread_attr_init");
  int error = pthread_attr_setstack(&attributes, static_cast<char*>(native_->stack) + page,
                                    kWorkerStackBytes);
  if (error == 0) error = pthread_create(&native_->thread, &attributes, RunWork, &native_->work);
  pthread_attr_destroy(&attributes);
  Check(error, "pthread_create");
}

WorkerThread::~WorkerThread() { pthread_join(native_->thread, nullptr); }

}  // namespace cubic::batch
