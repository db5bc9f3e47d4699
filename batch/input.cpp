#include "batch/input.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "batch/give_back.h"
#include "batch/writers.h"
#include "solver/field_names.h"

namespace cubic::batch {
namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kOpen = std::string_view::npos;  // a quoted field not closed

bool IsAsciiText(char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; }

// A UTF-16 byte-order mark, or the first two bytes an ASCII character and a
// NUL in either order, as UTF-16 gives for "{" or "A".
bool LooksLikeUtf16(std::string_view start) {
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return true;
  if (start.size() < 2) return false;
  return (IsAsciiText(start[0]) && start[1] == '\0') || (start[0] == '\0' && IsAsciiText(start[1]));
}

std::string Column(std::size_t offset) { return std::to_string(offset + 1); }

// Reads the field of `record` that starts at `at` and returns where it ends:
// the delimiter after it, the record's size, or kOpen. `inside_quotes`: it
// is a quoted field whose opening quote lies before `record` (an earlier
// line). Sets an empty `fault` to what is wrong with the field and, when
// `text` is given and the field quoted, `*text` to the field unquoted. A
// malformed field is still read to its end, the next delimiter, so that
// finding where a record ends and splitting it agree on every input.
std::size_t ScanField(std::string_view record, std::size_t at, char delimiter, bool inside_quotes,
                      std::string& fault, std::string* text) {
  const auto end_from = [record, delimiter](std::size_t from) {
    return std::min(record.find(delimiter, from), record.size());
  };
  // Only a quote at the start of a field opens a quoted field.
  if (!inside_quotes && (at == record.size() || record[at] != '"')) {
    const std::size_t end = end_from(at);
    // Looked for within the field alone: a record of many fields is read
    // in one pass.
    const std::size_t quote = record.substr(at, end - at).find('"');
    if (quote != std::string_view::npos && fault.empty()) {
      fault = "quote inside an unquoted field at column " + Column(at + quote);
    }
    return end;
  }
  const std::size_t start = at;
  if (text != nullptr) text->clear();
  for (std::size_t from = inside_quotes ? at : at + 1;;) {
    const std::size_t quote = record.find('"', from);
    if (quote == std::string_view::npos) {
      if (fault.empty()) fault = "quoted field from column " + Column(start) + " not closed";
      return kOpen;
    }
    if (text != nullptr) text->append(record.substr(from, quote - from));
    at = quote + 1;
    if (at == record.size() || record[at] != '"') break;
    // A doubled quote stands for one and does not close the field.
    if (text != nullptr) *text += '"';
    from = at + 1;
  }
  if (at < record.size() && record[at] != delimiter && fault.empty()) {
    fault = "text after a closing quote at column " + Column(at);
  }
  return end_from(at);
}

// Hands each field of `record`, unquoted, to `take(index, text)`, the
// malformed ones too (`text` is valid until the next field), and sets `why`
// to the first fault or empties it. Returns the number of fields.
template <typename Take>
std::size_t SplitFields(std::string_view record, char delimiter, std::string& why, Take take) {
  std::string unquoted;
  std::size_t count = 0;
  why.clear();
  for (std::size_t at = 0;; ++at) {
    const std::size_t start = at;
    at = ScanField(record, start, delimiter, false, why, &unquoted);
    const bool quoted = start < record.size() && record[start] == '"';
    take(count++, quoted ? std::string_view(unquoted) : record.substr(start, at - start));
    if (at == kOpen || at == record.size()) return count;
  }
}

// Reads `record` as a header with `delimiter`: returns how many of A, B, C
// and D it names, with `why` set when it is no header.
std::size_t ReadHeaderWith(std::string_view record, char delimiter, CsvLayout& layout,
                           std::string& why) {
  std::array<bool, 4> seen{};
  std::string twice;
  layout.delimiter = delimiter;
  layout.field_count =
      SplitFields(record, delimiter, why, [&](std::size_t index, std::string_view name) {
        const auto found = std::find(kCoefficientColumns.begin(), kCoefficientColumns.end(), name);
        if (found == kCoefficientColumns.end()) return;
        const auto k = static_cast<std::size_t>(found - kCoefficientColumns.begin());
        if (seen[k]) {
          if (twice.empty()) twice.assign(name);
          return;
        }
        seen[k] = true;
        layout.columns[k] = index;
      });
  if (!twice.empty()) {
    why = "the CSV header names \"" + twice + "\" twice";
  } else if (!why.empty()) {
    why = "malformed CSV header: " + why;
  } else if (const auto missing = std::find(seen.begin(), seen.end(), false);
             missing != seen.end()) {
    why = "the CSV header has no column \"" +
          std::string(kCoefficientColumns[static_cast<std::size_t>(missing - seen.begin())]) + "\"";
  }
  return static_cast<std::size_t>(std::count(seen.begin(), seen.end(), true));
}

// The message of a header that names no coefficient with any of `delimiters`.
std::string NoCoefficientNamed(std::string_view delimiters, std::string_view record) {
  std::string tried;
  for (std::size_t i = 0; i < delimiters.size(); ++i) {
    if (i > 0) tried += i + 1 == delimiters.size() ? " or " : ", ";
    tried +=
        delimiters[i] == '\t' ? std::string("a tab") : '"' + std::string(1, delimiters[i]) + '"';
  }
  // Enough of the header to see what it holds, cut before a whole character.
  constexpr std::size_t kShown = 60;
  std::size_t shown = std::min(record.size(), kShown);
  while (shown < record.size() && (static_cast<unsigned char>(record[shown]) & 0xC0) == 0x80) {
    --shown;
  }
  return "the CSV header names none of the columns A, B, C and D when split at " + tried +
         "; it reads \"" + std::string(record.substr(0, shown)) +
         (shown < record.size() ? "...\"" : "\"");
}

}  // namespace

LineReader::LineReader(ByteSource& source, std::size_t max_line_bytes)
    : source_(source), max_line_bytes_(max_line_bytes), block_(kBlockBytes) {}

bool LineReader::Refill() {
  if (at_end_) return false;
  begin_ = 0;
  end_ = source_.Read(block_.data(), block_.size());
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
  } else {
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        spanning_ += piece;
        return;
      } catch (const std::bad_alloc&) {
      }
      if (attempt == 0 && free_memory_) free_memory_();
    }
    // Under a memory limit: the line is skipped and told as such, the run
    // goes on with the next one.
    skipped_ = Skip::kUnheld;
  }
  GiveBack(spanning_);
}

bool LineReader::Next(Record& line) {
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
    const std::string_view piece(block_.data() + begin_, newline_ - begin_);
    if (newline_ == end_) {
      Keep(piece);
      begin_ = end_;
      continue;
    }
    begin_ = newline_ + 1;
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
  line.crlf = text.ends_with('\r');
  if (line.crlf) text.remove_suffix(1);
  if (line.number == 1 && text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  line.text = text;
  if (begin_ < end_) FindNewline();
  return true;
}

RecordReader::RecordReader(ByteSource& source, Format format, std::optional<char> delimiter)
    : LineReader(source),
      format_(format),
      delimiters_(delimiter ? std::string(1, *delimiter) : std::string(kCsvDelimiters)) {
  layout_.delimiter = delimiters_.front();
}

bool RecordReader::NextLine(Record& record) {
  if (!LineReader::Next(record)) return false;
  if (record.number == 1 && LooksLikeUtf16(record.text)) {
    throw IoError(
        "the input is UTF-16; cubic-batch reads UTF-8 only (convert it first, e.g. with "
        "iconv -f UTF-16 -t UTF-8)");
  }
  return true;
}

bool RecordReader::Next(Record& record) {
  if (format_ == Format::kJsonLines) return NextLine(record);
  while (!header_read_) {
    if (!NextLine(record)) return false;
    if (record.skipped != Skip::kNone || !IsBlank(record.text)) ReadHeader(record);
  }
  if (!NextLine(record)) return false;
  if (record.skipped == Skip::kNone && CsvRecordGoesOn(record.text, false, layout_.delimiter)) {
    GatherQuotedLines(record);
  }
  return true;
}

void RecordReader::ReadHeader(Record& record) {
  std::string why;
  bool read =
      record.skipped == Skip::kNone && ReadCsvHeader(record.text, delimiters_, layout_, why);
  // A quoted name that holds a line end: the header goes on, with the
  // delimiter found on its first line.
  if (!read && record.skipped == Skip::kNone &&
      CsvRecordGoesOn(record.text, false, layout_.delimiter)) {
    GatherQuotedLines(record);
    const char found = layout_.delimiter;
    read = record.skipped == Skip::kNone &&
           ReadCsvHeader(record.text, std::string_view(&found, 1), layout_, why);
  }
  const std::string at_line = "line " + std::to_string(record.number) + ": ";
  if (record.skipped != Skip::kNone) throw IoError(at_line + "the CSV header is too long");
  if (!read) throw IoError(at_line + WithLineEndHint(why, record.text));
  header_read_ = true;
}

void RecordReader::GatherQuotedLines(Record& record) {
  if (joined_.capacity() > kMaxLineBytes / 16) GiveBack(joined_);
  try {
    joined_.assign(record.text);
    Record line;
    bool inside_quotes = true;
    while (inside_quotes && LineReader::Next(line)) {
      if (line.skipped != Skip::kNone) {
        record.skipped = line.skipped;
        break;
      }
      // The line end between two lines is the earlier line's.
      joined_ += record.crlf ? "\r\n" : "\n";
      joined_ += line.text;
      record.crlf = line.crlf;
      if (joined_.size() > kMaxLineBytes) {
        record.skipped = Skip::kTooLong;
        break;
      }
      inside_quotes = CsvRecordGoesOn(line.text, true, layout_.delimiter);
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

std::string WithLineEndHint(std::string why, std::string_view text) {
  if (text.find('\r') == std::string_view::npos) return why;
  return why + " (the line holds a carriage return: lines must end in LF or CRLF, not CR alone)";
}

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

bool CsvRecordGoesOn(std::string_view line, bool inside_quotes, char delimiter) {
  // Without a quote nothing opens or closes: most records are told here.
  if (line.find('"') == std::string_view::npos) return inside_quotes;
  std::string fault;
  for (std::size_t at = 0;; ++at) {
    at = ScanField(line, at, delimiter, inside_quotes, fault, nullptr);
    if (at == kOpen) return true;
    if (at == line.size()) return false;
    inside_quotes = false;
  }
}

bool ReadCsvHeader(std::string_view record, std::string_view delimiters, CsvLayout& layout,
                   std::string& why) {
  std::size_t most = 0;
  layout.delimiter = delimiters.front();
  for (const char delimiter : delimiters) {
    CsvLayout read;
    std::string read_why;
    const std::size_t named = ReadHeaderWith(record, delimiter, read, read_why);
    if (read_why.empty()) {
      layout = read;
      why.clear();
      return true;
    }
    if (named > most) {
      most = named;
      layout.delimiter = delimiter;
      why = std::move(read_why);
    }
  }
  if (most == 0) why = NoCoefficientNamed(delimiters, record);
  return false;
}

bool ReadCsvEquation(std::string_view record, const CsvLayout& layout, CoefficientTexts& texts,
                     std::string& why) {
  const std::size_t count =
      SplitFields(record, layout.delimiter, why, [&](std::size_t index, std::string_view field) {
        for (std::size_t k = 0; k < layout.columns.size(); ++k) {
          if (layout.columns[k] == index) texts[k] = WithoutFormulaGuard(field);
        }
      });
  if (!why.empty()) return false;
  if (count != layout.field_count) {
    why = std::to_string(count) + (count == 1 ? " field" : " fields") + " where the header has " +
          std::to_string(layout.field_count);
    return false;
  }
  return true;
}

}  // namespace cubic::batch
