// In-memory input and output for the batch tool's tests and fuzz targets.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "batch/io.h"

namespace cubic::batch {

// The whole of `bytes`, handed out `chunk` bytes at a time at most, so that
// tests can split lines, CRLF pairs and byte-order marks across reads.
class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string bytes, std::size_t chunk = 65536)
      : bytes_(std::move(bytes)), chunk_(chunk) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, chunk_, bytes_.size() - offset_});
    std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    return count;
  }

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
