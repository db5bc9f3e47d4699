#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

#include "batch/system.h"

namespace cubic::batch {
namespace {

// A disk file is known by its volume's serial number and its index there.
bool IdentifyFile(HANDLE handle, BY_HANDLE_FILE_INFORMATION& identity) {
  return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
         GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &identity);
}

unsigned __stdcall RunWork(void* work) {
  (*static_cast<std::function<void()>*>(work))();
  return 0;
}

}  // namespace

// Windows has no limit of address space per process to share.
void ShareOneHeapUnderAddressLimit() {}

std::size_t AvailableProcessors() { return std::max(1u, std::thread::hardware_concurrency()); }

// File names are UTF-8: the manifest makes UTF-8 the process's code page,
// which the narrow calls follow. Text mode would turn "\n" into "\r\n" and
// end the input at a Ctrl+Z.
int OpenForReading(const std::string& path) { return open(path.c_str(), O_RDONLY | O_BINARY); }

int InBinaryMode(int fd) {
  _setmode(fd, O_BINARY);
  return fd;
}

// A pipe whose writer has gone fails PeekNamedPipe: the read ends. Whether
// a console holds a line is not told without taking its events: it may wait.
bool ReadWouldWait(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  const DWORD type = GetFileType(handle);
  DWORD available = 0;
  if (type == FILE_TYPE_PIPE) {
    return PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) && available == 0;
  }
  return type != FILE_TYPE_DISK;
}

bool IsStandardOutput(int fd) {
  BY_HANDLE_FILE_INFORMATION input{}, output{};
  return IdentifyFile(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), input) &&
         IdentifyFile(GetStdHandle(STD_OUTPUT_HANDLE), output) &&
         input.dwVolumeSerialNumber == output.dwVolumeSerialNumber &&
         input.nFileIndexHigh == output.nFileIndexHigh &&
         input.nFileIndexLow == output.nFileIndexLow;
}

// A closed standard output is told by the first write.
void CheckStandardOutputOpen() {}

struct WorkerThread::Native {
  HANDLE thread = nullptr;
  std::function<void()> work;
};

// A reservation: Windows commits the stack's pages as the thread reaches them.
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
