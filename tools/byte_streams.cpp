/*
 * Reads and writes file descriptors behind the byte stream interfaces, and hands out a string in
 * pieces. OpenInput and StandardOutput pick the descriptor and wrap it in a FileSource or
 * FileSink. Both repeat a call that a signal interrupted and turn other failures into IoError with
 * the system's reason.
 */
#include "tools/byte_streams.h"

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
      : fd_(fd), name_(std::move(name)), owned_(owned) {}
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  // Standard input is not owned and stays open; a descriptor from open() is closed here.
  ~FileSource() override {
    if (owned_) close(fd_);
  }

  std::size_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = read(fd_, buffer, size);
      // 0, the end of the input, is passed on like any other count.
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw IoError("cannot read " + name_ + ": " + Reason(errno));
    }
  }

 private:
  int fd_;
  std::string name_;
  bool owned_;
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
      // write() may take only a part: of 100 bytes with 60 taken, the next turn offers the other
      // 40.
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<ByteSource> OpenInput(const std::string& path) {
  if (path == "-") {
    return std::make_unique<FileSource>(InBinaryMode(STDIN_FILENO), "standard input", false);
  }
  const std::string name = "'" + path + "'";
  const int fd = open(path.c_str(), kOpenForReading);
  if (fd < 0) throw IoError("cannot open " + name + ": " + Reason(errno));
  struct stat status {};
  // POSIX lets a directory be opened for reading, and the failure would come only at the first
  // read. No FileSource owns the descriptor yet, so it is closed by hand.
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(fd);
    throw IoError("cannot open " + name + ": " + Reason(EISDIR));
  }
  return std::make_unique<FileSource>(fd, name, true);
}

std::unique_ptr<ByteSink> StandardOutput() {
  return std::make_unique<FileSink>(InBinaryMode(STDOUT_FILENO));
}

std::size_t StringSource::Read(char* buffer, std::size_t size) {
  // Ten bytes with a chunk of 4 come as 4, 4 and 2, then 0 for the end.
  const std::size_t count = std::min({size, chunk_, bytes_.size() - offset_});
  std::memcpy(buffer, bytes_.data() + offset_, count);
  offset_ += count;
  return count;
}

}  // namespace cubic::batch
