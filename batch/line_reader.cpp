#include "batch/line_reader.h"

#include <cstring>
#include <new>

#include "batch/give_back.h"

namespace cubic::batch {
namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

LineReader::LineReader(ByteSource& source, std::size_t max_line_bytes)
    : source_(source), max_line_bytes_(max_line_bytes), block_(kBlockBytes) {}

bool LineReader::Refill() {
  if (at_end_) return false;
  begin_ = 0;
  end_ = source_.Read(block_.data(), block_.size());
  bytes_read_ += end_;
  last_read_short_ = end_ < block_.size();
  at_end_ = end_ == 0;
  FindNewline();
  return !at_end_;
}

void LineReader::FindNewline() {
  const char* first = block_.data() + begin_;
  const auto* newline = static_cast<const char*>(std::memchr(first, '\n', end_ - begin_));
  newline_ = newline == nullptr ? end_ : begin_ + static_cast<std::size_t>(newline - first);
}

void LineReader::Keep(std::string_view piece) {
  if (skipped_ != Skip::kNone) return;
  if (spanning_.size() + piece.size() > max_line_bytes_) {
    skipped_ = Skip::kTooLong;
    GiveBack(spanning_);
    return;
  }
  try {
    spanning_ += piece;
    return;
  } catch (const std::bad_alloc&) {
  }
  if (free_memory_ && free_memory_()) {
    Keep(piece);
    return;
  }
  // Under a memory limit: the line is skipped and told as such, the run
  // goes on with the next one.
  skipped_ = Skip::kUnheld;
  GiveBack(spanning_);
}

bool LineReader::Next(Line& line) {
  // A long line's storage is given back rather than kept for the next.
  if (spanning_.capacity() > kBlockBytes) {
    GiveBack(spanning_);
  } else {
    spanning_.clear();
  }
  skipped_ = Skip::kNone;
  bool started = false;  // some byte of this line (or its "\n") was seen
  std::string_view text;
  for (;;) {
    if (begin_ == end_ && !Refill()) {
      if (!started) return false;
      text = spanning_;
      break;
    }
    started = true;
    const char* first = block_.data() + begin_;
    const std::size_t newline = newline_;
    if (newline == end_) {
      Keep({first, end_ - begin_});
      begin_ = end_;
      continue;
    }
    const std::string_view piece(first, newline - begin_);
    begin_ += piece.size() + 1;
    if (spanning_.empty() && skipped_ == Skip::kNone && piece.size() <= max_line_bytes_) {
      text = piece;  // the common case: the whole line lies in the block
    } else {
      Keep(piece);
      text = spanning_;
    }
    break;
  }

  line.number = ++number_;
  line.skipped = skipped_;
  if (skipped_ != Skip::kNone) text = {};
  line.crlf = !text.empty() && text.back() == '\r';
  if (line.crlf) text.remove_suffix(1);
  if (line.number == 1 && text.starts_with(kByteOrderMark))
    text.remove_prefix(kByteOrderMark.size());
  line.text = text;
  // The next line's end, found now so that NextReads can tell at once.
  if (begin_ < end_) FindNewline();
  return true;
}

}  // namespace cubic::batch
