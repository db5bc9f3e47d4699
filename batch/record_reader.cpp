#include "batch/record_reader.h"

#include <algorithm>
#include <cstring>

namespace cubic::batch {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

const char* Find(const char* from, const char* to, char c) {
  return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(to - from)));
}

}  // namespace

RecordReader::RecordReader(Format format, std::string_view delimiters, std::size_t max_record_bytes)
    : format_(format), max_record_bytes_(max_record_bytes), bytes_(kReadBytes) {
  for (const char c : delimiters) delimiter_[static_cast<unsigned char>(c)] = true;
}

void RecordReader::SetDelimiter(char delimiter) {
  delimiter_ = {};
  delimiter_[static_cast<unsigned char>(delimiter)] = true;
}

RecordReader::Status RecordReader::Next(Record& record) {
  std::size_t end = end_;
  if (FindRecordEnd()) {
    end = scan_;
    scan_ = end + 1;
  } else if (!at_end_) {
    return Status::kNeedsBytes;
  } else if (begin_ == end_ && skipped_ == Skip::kNone) {
    return Status::kEnd;
  } else {
    scan_ = end_;
  }
  std::string_view text(bytes_.data() + begin_, end - begin_);
  if (text.ends_with('\r')) text.remove_suffix(1);
  // The mark of a file appended to another (the input's own goes before).
  if (!text.empty() && text[0] == kByteOrderMark[0] && text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  record.text = skipped_ == Skip::kNone ? text : std::string_view();
  record.number = number_;
  record.skipped = skipped_;
  begin_ = scan_;
  number_ = lines_ + 1;
  skipped_ = Skip::kNone;
  quotes_ = Quotes::kFieldStart;
  return Status::kRecord;
}

bool RecordReader::FindRecordEnd() {
  const char* const data = bytes_.data();
  for (;;) {
    const char* const newline = Find(data + searched_, data + end_, '\n');
    if (newline == nullptr) {
      searched_ = end_;
      if (skipped_ != Skip::kNone || end_ - begin_ > max_record_bytes_) Skipping(Skip::kTooLong);
      return false;
    }
    const auto at = static_cast<std::size_t>(newline - data);
    searched_ = at + 1;
    ++lines_;
    if (at - begin_ > max_record_bytes_ && skipped_ == Skip::kNone) skipped_ = Skip::kTooLong;
    if (format_ == Format::kJsonLines || WalkQuotes(at)) {
      scan_ = at;
      return true;
    }
    scan_ = at + 1;
    if (skipped_ != Skip::kNone) begin_ = scan_;
  }
}

bool RecordReader::WalkQuotes(std::size_t to) {
  const char* const data = bytes_.data();
  if (scan_ == to) return quotes_ != Quotes::kQuoted;
  // Without a quote nothing opens or closes: most records are told here.
  if (quotes_ != Quotes::kQuoted && Find(data + scan_, data + to, '"') == nullptr) {
    quotes_ = delimiter_[static_cast<unsigned char>(data[to - 1])] ? Quotes::kFieldStart
                                                                   : Quotes::kUnquoted;
    return true;
  }
  for (std::size_t at = scan_; at < to; ++at) {
    const char c = data[at];
    const bool delimiter = delimiter_[static_cast<unsigned char>(c)];
    switch (quotes_) {
      case Quotes::kFieldStart:
        quotes_ = c == '"' ? Quotes::kQuoted : delimiter ? Quotes::kFieldStart : Quotes::kUnquoted;
        break;
      case Quotes::kUnquoted:
        if (delimiter) quotes_ = Quotes::kFieldStart;
        break;
      case Quotes::kQuoted:
        if (c == '"') quotes_ = Quotes::kClosing;
        break;
      case Quotes::kClosing:
        // A doubled quote stands for one and does not close the field.
        quotes_ = c == '"' ? Quotes::kQuoted : delimiter ? Quotes::kFieldStart : Quotes::kUnquoted;
        break;
    }
  }
  return quotes_ != Quotes::kQuoted;
}

void RecordReader::Skipping(Skip why) {
  if (skipped_ == Skip::kNone) skipped_ = why;
  // Walked first, so that the record ends where it would have ended.
  if (format_ == Format::kCsv) WalkQuotes(end_);
  begin_ = scan_ = searched_ = end_;
}

void RecordReader::DropRecord() { Skipping(Skip::kUnheld); }

std::size_t RecordReader::Fill(ByteSource& source) {
  const std::size_t held = end_ - begin_;
  // kReadBytes is also the room held while records are short.
  if (bytes_.size() > kReadBytes && held < kReadBytes / 2) {
    // A long record's room goes back once it is read.
    std::vector<char> smaller(kReadBytes);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(begin_), held, smaller.begin());
    bytes_.swap(smaller);
  } else {
    std::memmove(bytes_.data(), bytes_.data() + begin_, held);
  }
  scan_ -= begin_;
  searched_ -= begin_;
  begin_ = 0;
  end_ = held;
  // Grown by half at least, not to copy a long record over and over; a
  // growth that fails leaves everything as it was.
  if (bytes_.size() - held < kReadBytes / 2) {
    bytes_.resize(std::min(std::max(held + kReadBytes, bytes_.size() + bytes_.size() / 2),
                           max_record_bytes_ + 2 * kReadBytes));
  }
  const std::size_t got = source.Read(bytes_.data() + end_, bytes_.size() - end_);
  at_end_ = got == 0;
  end_ += got;
  return got;
}

std::string WithLineEndHint(std::string why, std::string_view text) {
  if (text.find('\r') == std::string_view::npos) return why;
  return why + " (the line holds a carriage return: lines must end in LF or CRLF, not CR alone)";
}

}  // namespace cubic::batch
