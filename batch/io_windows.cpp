#include <fcntl.h>
#include <io.h>

#include "batch/io_platform.h"

// Text mode would turn "\n" into "\r\n" and end the input at a Ctrl+Z: the
// tool's bytes pass unchanged on every system.
namespace cubic::batch {

int OpenForReading(const std::string& path) { return open(path.c_str(), O_RDONLY | O_BINARY); }

int InBinaryMode(int fd) {
  _setmode(fd, O_BINARY);
  return fd;
}

// Windows gives no inode numbers, so no file is known to be standard output.
bool IsStandardOutput(int) { return false; }

// A closed standard output is told by the first write.
void CheckStandardOutputOpen() {}

}  // namespace cubic::batch
