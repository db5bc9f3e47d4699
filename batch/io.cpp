#include "batch/io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "batch/system.h"

namespace cubic::batch {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// Appends `c`, caret-escaped when it is a C0 control character other than
// TAB, or DEL: the letter 64 places on ("^[" for ESC), "^?" for DEL.
void AppendShown(std::string& out, char c) {
  if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) {
    out += '^';
    c ^= 0x40;
  }
  out += c;
}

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
  bool WouldWait() const override { return ReadWouldWait(fd_); }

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

  void Close() override {
    if (close(fd_) != 0) throw IoError("cannot write the output: " + Reason(errno));
  }

 private:
  int fd_;
};

class CaretEscapingSink final : public ByteSink {
 public:
  explicit CaretEscapingSink(std::unique_ptr<ByteSink> terminal) : terminal_(std::move(terminal)) {}

  void Write(std::string_view bytes) override {
    std::string joined;  // a CR held back from the last write, and `bytes`
    if (held_cr_) bytes = joined.append("\r").append(bytes);
    // Whether a CR at the end comes before an LF is told by the next write.
    held_cr_ = bytes.ends_with('\r');
    if (held_cr_) bytes.remove_suffix(1);
    std::string shown;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n' || bytes.substr(i, 2) == "\r\n") {
        shown += bytes[i];
      } else {
        AppendShown(shown, bytes[i]);
      }
    }
    terminal_->Write(shown);
  }

  void Close() override {
    if (held_cr_) terminal_->Write("^M");
    held_cr_ = false;
    terminal_->Close();
  }

 private:
  std::unique_ptr<ByteSink> terminal_;
  bool held_cr_ = false;
};

}  // namespace

std::unique_ptr<ByteSource> OpenInput(const std::string& path) {
  if (path == "-") {
    if (IsStandardOutput(STDIN_FILENO)) {
      throw IoError("standard input is also the output; write the rows to another file");
    }
    return std::make_unique<FileSource>(InBinaryMode(STDIN_FILENO), "standard input", false);
  }
  const std::string name = "'" + path + "'";
  const int fd = OpenForReading(path);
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
  CheckStandardOutputOpen();
  auto file = std::make_unique<FileSink>(InBinaryMode(STDOUT_FILENO));
  if (isatty(STDOUT_FILENO)) return TerminalSink(std::move(file));
  return file;
}

std::unique_ptr<ByteSink> TerminalSink(std::unique_ptr<ByteSink> terminal) {
  return std::make_unique<CaretEscapingSink>(std::move(terminal));
}

std::string CaretEscaped(std::string_view text) {
  std::string shown;
  for (const char c : text) AppendShown(shown, c);
  return shown;
}

}  // namespace cubic::batch
