#include "batch/record_reader.h"

#include <algorithm>
#include <new>

#include "batch/give_back.h"

namespace cubic::batch {
namespace {

bool IsAsciiText(char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; }

// A UTF-16 byte-order mark, or the first two bytes an ASCII character and a
// NUL in either order, as UTF-16 gives for "{" or "A".
bool LooksLikeUtf16(std::string_view start) {
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return true;
  if (start.size() < 2) return false;
  return (IsAsciiText(start[0]) && start[1] == '\0') || (start[0] == '\0' && IsAsciiText(start[1]));
}

}  // namespace

std::string WithLineEndHint(std::string why, std::string_view text) {
  if (text.find('\r') == std::string_view::npos) return why;
  return why + " (the line holds a carriage return: lines must end in LF or CRLF, not CR alone)";
}

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

RecordReader::RecordReader(ByteSource& source, Format format) : lines_(source), format_(format) {}

bool RecordReader::NextLine(Record& record) {
  if (!lines_.Next(line_)) return false;
  if (line_.number == 1 && LooksLikeUtf16(line_.text)) {
    throw IoError(
        "the input is UTF-16; cubic-batch reads UTF-8 only (convert it first, e.g. with "
        "iconv -f UTF-16 -t UTF-8)");
  }
  record.text = line_.text;
  record.number = line_.number;
  record.skipped = line_.skipped;
  return true;
}

bool RecordReader::Next(Record& record) {
  if (format_ == Format::kCsv) return NextCsv(record);
  return NextLine(record);
}

bool RecordReader::NextCsv(Record& record) {
  for (;;) {
    if (!NextLine(record)) return false;
    if (record.skipped == Skip::kNone && CsvRecordGoesOn(line_.text, false)) {
      GatherQuotedLines(record);
    }
    if (header_read_) return true;
    if (record.skipped != Skip::kNone) {
      throw IoError("line " + std::to_string(record.number) + ": the CSV header is too long");
    }
    if (IsBlank(record.text)) continue;
    std::string why;
    if (!ReadCsvHeader(record.text, layout_.columns, layout_.field_count, why)) {
      throw IoError("line " + std::to_string(record.number) + ": " +
                    WithLineEndHint(why, record.text));
    }
    header_read_ = true;
  }
}

void RecordReader::GatherQuotedLines(Record& record) {
  if (joined_.capacity() > kMaxLineBytes / 16) GiveBack(joined_);
  bool inside_quotes = true;
  try {
    joined_.assign(line_.text);
    // The line end between two lines is the earlier line's.
    bool crlf = line_.crlf;
    while (inside_quotes && lines_.Next(line_)) {
      if (line_.skipped != Skip::kNone) {
        record.skipped = line_.skipped;
        break;
      }
      joined_ += crlf ? "\r\n" : "\n";
      joined_ += line_.text;
      crlf = line_.crlf;
      if (joined_.size() > kMaxLineBytes) {
        record.skipped = Skip::kTooLong;
        break;
      }
      inside_quotes = CsvRecordGoesOn(line_.text, true);
    }
  } catch (const std::bad_alloc&) {
    record.skipped = Skip::kUnheld;
  }
  if (record.skipped != Skip::kNone) {
    GiveBack(joined_);
    record.text = {};
  } else {
    record.text = joined_;
  }
}

}  // namespace cubic::batch
