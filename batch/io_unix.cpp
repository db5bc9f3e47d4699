/*
 * Plain POSIX descriptor calls open inputs, match them against standard output and detect it
 * closed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "batch/io.h"
#include "batch/io_platform.h"

namespace cubic::batch {

int OpenForReading(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int InBinaryMode(int fd) { return fd; }

bool IsStandardOutput(int fd) {
  struct stat input {
  }, output{};
  // A terminal or /dev/null may be both input and output, so only regular files count.
  return fstat(fd, &input) == 0 && fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(input.st_mode) &&
         input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

void CheckStandardOutputOpen() {
  // Fetching the flags changes nothing and fails with EBADF on a closed descriptor.
  if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
    throw IoError(std::string("cannot write the output: ") + std::strerror(errno));
  }
}

}  // namespace cubic::batch
