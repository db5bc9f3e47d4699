// In-memory input and output for the batch tool's tests and fuzz targets.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

// Hands out `pieces`, each shorter than a read, one a read, as a pipe
// gives what has arrived, and notes at each read how much `output` holds:
// what was written before the tool asked for more, without any timing.
class PieceByPieceSource final : public ByteSource {
 public:
  PieceByPieceSource(std::vector<std::string> pieces, const StringSink& output)
      : pieces_(std::move(pieces)), output_(output) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    written_at_reads_.push_back(output_.Text().size());
    if (next_ == pieces_.size()) return 0;
    const std::string& piece = pieces_[next_++];
    const std::size_t count = std::min(size, piece.size());
    piece.copy(buffer, count);
    return count;
  }

  // Nothing more has arrived at any read: each may wait.
  bool WouldWait() const override { return true; }

  // The size of the output at each read, the first read's first.
  const std::vector<std::size_t>& WrittenAtReads() const { return written_at_reads_; }

 private:
  std::vector<std::string> pieces_;
  const StringSink& output_;
  std::size_t next_ = 0;
  std::vector<std::size_t> written_at_reads_;
};

}  // namespace cubic::batch
