// Where the batch tool's bytes come from and go to: plain file descriptors,
// read and written in large blocks, and an in-memory pair for tests.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cubic::batch {

// A file that cannot be opened, read or written. The message names the file,
// e.g. "cannot open 'in.jsonl': No such file or directory".
class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads at most `size` bytes into `buffer` and returns how many it read;
  // 0 only at the end of the input. May return fewer bytes than are left
  // (a pipe returns what has arrived). Throws IoError.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all of `bytes` or throws IoError.
  virtual void Write(std::string_view bytes) = 0;
};

// `path` opened for reading, or standard input for "-". Throws IoError for a
// file that does not exist, cannot be read or is a directory.
std::unique_ptr<ByteSource> OpenInput(const std::string& path);

// Standard output.
std::unique_ptr<ByteSink> StandardOutput();

// The whole of `bytes`, handed out `chunk` bytes at a time at most, so that
// tests can split lines, CRLF pairs and byte-order marks across reads.
class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string bytes, std::size_t chunk = 65536)
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  std::size_t Read(char* buffer, std::size_t size) override;

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t offset_ = 0;
};

// Collects everything written.
class StringSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override { text_ += bytes; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace cubic::batch
