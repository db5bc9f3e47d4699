#include "batch/io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace cubic::batch {
namespace {

std::string Reason(int error) { return std::strerror(error); }

#ifdef _WIN32
// Text mode on Windows would turn "\n" into "\r\n" and end the input at a
// Ctrl+Z: the tool's bytes pass unchanged on every system.
constexpr int kOpenForReading = O_RDONLY | O_BINARY;
int InBinaryMode(int fd) {
  _setmode(fd, O_BINARY);
  return fd;
}
#else
constexpr int kOpenForReading = O_RDONLY | O_CLOEXEC;
int InBinaryMode(int fd) { return fd; }
#endif

class FileSource final : public ByteSource {
 public:
  FileSource(int fd, std::string name, bool owned)
      : fd_(fd), name_(std::move(name)), owned_(owned) {
    struct stat status {};
    if (fstat(fd_, &status) == 0 && S_ISREG(status.st_mode)) {
      size_ = static_cast<std::uint64_t>(status.st_size);
    }
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override {
    if (owned_) close(fd_);
  }

  std::size_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = read(fd_, buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw IoError("cannot read " + name_ + ": " + Reason(errno));
    }
  }

  std::uint64_t KnownSize() const override { return size_; }

 private:
  int fd_;
  std::string name_;
  bool owned_;
  std::uint64_t size_ = 0;
};

class FileSink final : public ByteSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t put = write(fd_, bytes.data(), bytes.size());
      if (put < 0) {
        if (errno == EINTR) continue;
        throw IoError("cannot write the output: " + Reason(errno));
      }
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }

 private:
  int fd_;
};

// True when `fd` is the regular file standard output writes to. Windows
// gives no inode numbers, so there the check is left out.
bool IsStandardOutput(int fd) {
#ifdef _WIN32
  (void)fd;
  return false;
#else
  struct stat input {
  }, output{};
  return fstat(fd, &input) == 0 && fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(input.st_mode) &&
         input.st_dev == output.st_dev && input.st_ino == output.st_ino;
#endif
}

}  // namespace

std::unique_ptr<ByteSource> OpenInput(const std::string& path) {
  if (path == "-") {
    if (IsStandardOutput(STDIN_FILENO)) {
      throw IoError("standard input is also the output; write the rows to another file");
    }
    return std::make_unique<FileSource>(InBinaryMode(STDIN_FILENO), "standard input", false);
  }
  const std::string name = "'" + path + "'";
  const int fd = open(path.c_str(), kOpenForReading);
  if (fd < 0) throw IoError("cannot open " + name + ": " + Reason(errno));
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(fd);
    throw IoError("cannot open " + name + ": " + Reason(EISDIR));
  }
  if (IsStandardOutput(fd)) {
    close(fd);
    throw IoError(name + " is also the output; write the rows to another file");
  }
  return std::make_unique<FileSource>(fd, name, true);
}

std::unique_ptr<ByteSink> StandardOutput() {
#ifndef _WIN32
  // A closed standard output is told now, before a file opened for input
  // takes its number.
  if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
    throw IoError("cannot write the output: " + Reason(errno));
  }
#endif
  return std::make_unique<FileSink>(InBinaryMode(STDOUT_FILENO));
}

}  // namespace cubic::batch
