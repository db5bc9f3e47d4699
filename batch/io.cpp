#include "batch/io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "batch/system.h"

namespace cubic::batch {
namespace {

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
    if (fstat(fd_, &status_) != 0) status_.st_mode = 0;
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
      if (errno != EINTR) throw IoError("cannot read " + name_ + ": " + std::strerror(errno));
    }
  }

  std::uint64_t KnownSize() const override {
    return S_ISREG(status_.st_mode) ? static_cast<std::uint64_t>(status_.st_size) : 0;
  }
  bool IsDirectory() const { return S_ISDIR(status_.st_mode); }
  bool WouldWait() const override { return ReadWouldWait(fd_); }

 private:
  int fd_;
  std::string name_;
  bool owned_;
  struct stat status_ {};
};

class FileSink final : public ByteSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t put = write(fd_, bytes.data(), bytes.size());
      if (put < 0 && errno != EINTR) Fail();
      if (put > 0) bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }

  void Close() override {
    if (close(fd_) != 0) Fail();
  }

 private:
  [[noreturn]] static void Fail() {
    throw IoError("cannot write the output: " + std::string(std::strerror(errno)));
  }

  int fd_;
};

class CaretEscapingSink final : public ByteSink {
 public:
  explicit CaretEscapingSink(std::unique_ptr<ByteSink> terminal) : terminal_(std::move(terminal)) {}

  // A CR is held until the next byte tells whether an LF follows it.
  void Write(std::string_view bytes) override {
    std::string shown;
    for (const char c : bytes) {
      if (held_cr_) shown += c == '\n' ? "\r" : "^M";
      held_cr_ = c == '\r';
      if (c == '\n') shown += c;
      if (c != '\n' && c != '\r') AppendShown(shown, c);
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
  const bool standard_input = path == "-";
  const std::string name = standard_input ? "standard input" : "'" + path + "'";
  const int fd = standard_input ? STDIN_FILENO : OpenForReading(path);
  if (fd < 0) throw IoError("cannot open " + name + ": " + std::strerror(errno));
  auto source = std::make_unique<FileSource>(fd, name, !standard_input);  // closes it on a throw
  if (!standard_input && source->IsDirectory()) {
    throw IoError("cannot open " + name + ": " + std::strerror(EISDIR));
  }
  if (IsStandardOutput(fd)) {
    throw IoError(name + " is also the output; write the rows to another file");
  }
  if (standard_input) InBinaryMode(fd);
  return source;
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
