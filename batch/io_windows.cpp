#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "batch/io_platform.h"

// Text mode would turn "\n" into "\r\n" and end the input at a Ctrl+Z: the
// tool's bytes pass unchanged on every system. File names are UTF-8 in any
// script: the program's manifest makes UTF-8 the process's code page
// (resources/cubic-batch.manifest), which the narrow calls follow.
namespace cubic::batch {
namespace {

// A disk file is known by its volume's serial number and its index there.
bool IdentifyFile(HANDLE handle, BY_HANDLE_FILE_INFORMATION& identity) {
  return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
         GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &identity);
}

}  // namespace

int OpenForReading(const std::string& path) { return open(path.c_str(), O_RDONLY | O_BINARY); }

int InBinaryMode(int fd) {
  _setmode(fd, O_BINARY);
  return fd;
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

}  // namespace cubic::batch
