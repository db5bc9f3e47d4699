// Splits the input into lines without ever holding more than one line (and
// one read block) in memory, however long the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/io.h"

namespace cubic::batch {

// Lines longer than this are not kept (Skip::kTooLong). A line that holds
// one equation is a few dozen bytes; this leaves room for a generous one.
inline constexpr std::size_t kMaxLineBytes = 16 * 1024 * 1024;

// Why a line's bytes were skipped rather than kept; its text is then empty.
enum class Skip {
  kNone,
  kTooLong,  // more than the reader's limit of bytes
  kUnheld,   // memory ran out while it was gathered
};

struct Line {
  // The bytes between two "\n" (or the start or end of the input), without
  // one trailing "\r", and without the UTF-8 byte-order mark that may open
  // the input. Valid until the next call of LineReader::Next. Any bytes at
  // all, NUL and invalid UTF-8 included.
  std::string_view text;
  // 1 for the first line; blank lines count too.
  std::size_t number = 0;
  Skip skipped = Skip::kNone;
  // The line ended in "\r\n" (the "\r" is not part of text).
  bool crlf = false;
};

class LineReader {
 public:
  explicit LineReader(ByteSource& source, std::size_t max_line_bytes = kMaxLineBytes);

  // The next line, or false at the end of the input. "a\nb" and "a\nb\n" both
  // hold the lines "a" and "b"; an empty input holds none, "\n" one empty line.
  // Throws what the source throws.
  bool Next(Line& line);

  // True when the next call of Next reads from the source before it has a
  // line: no whole line is left of what was read, and the input has not
  // ended. A caller that must answer every line read before the source may
  // wait (a pipe) asks this before each Next.
  bool NextReads() const { return begin_ == end_ ? !at_end_ : newline_ == end_; }

  // The last read of the source gave fewer bytes than asked: a pipe handed
  // over what had arrived, so the next read may wait.
  bool LastReadShort() const { return last_read_short_; }

  // Called when memory runs short for a line: frees what it can and
  // returns true when the line is worth another try, false when nothing
  // more is to be had.
  void WhenMemoryRunsShort(std::function<bool()> free_memory) {
    free_memory_ = std::move(free_memory);
  }

  // The bytes read from the source so far.
  std::uint64_t BytesRead() const { return bytes_read_; }

 private:
  // Sets newline_ for the unread part of block_.
  void FindNewline();

  // Reads the next block; false at the end of the input.
  bool Refill();
  // Adds a piece of a line that spans blocks, or notes that it is too long.
  void Keep(std::string_view piece);

  ByteSource& source_;
  std::size_t max_line_bytes_;
  std::vector<char> block_;
  std::size_t begin_ = 0;  // the unread part of block_ is [begin_, end_)
  std::size_t end_ = 0;
  // The offset of the first "\n" in the unread part, or end_; found as
  // soon as a line is taken, so that NextReads can tell at once.
  std::size_t newline_ = 0;
  bool at_end_ = false;
  bool last_read_short_ = false;
  std::uint64_t bytes_read_ = 0;
  std::size_t number_ = 0;
  std::function<bool()> free_memory_;
  std::string spanning_;  // a line that did not fit in one block
  Skip skipped_ = Skip::kNone;
};

}  // namespace cubic::batch
