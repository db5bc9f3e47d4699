// The input as records, each answered by one row: a line of JSON Lines, or a
// record of CSV (one line, or more when a quoted field holds line ends).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "batch/csv_record.h"
#include "batch/format.h"
#include "batch/io.h"
#include "batch/line_reader.h"

namespace cubic::batch {

struct Record {
  // Its bytes without the last line end; valid until the next Next.
  std::string_view text;
  // The number of the line it starts on, 1 for the first.
  std::size_t number = 0;
  // Its bytes were skipped: longer than kMaxLineBytes (for a CSV record:
  // all its lines together), or memory ran out.
  Skip skipped = Skip::kNone;
};

// What a CSV input's header said; the same for every record.
struct CsvLayout {
  CsvColumns columns{};
  std::size_t field_count = 0;
};

class RecordReader {
 public:
  RecordReader(ByteSource& source, Format format);

  // The next record, or false at the end of the input. A CSV input's first
  // record that is not blank is its header: it is read here, not handed out.
  // Throws IoError for an input that is UTF-16 rather than UTF-8 (told by a
  // byte-order mark or by NUL bytes between ASCII ones at its start) and for
  // a CSV header without the coefficients' columns; throws what the source
  // throws.
  bool Next(Record& record);

  // As LineReader's: whether the next Next reads from the source first,
  // whether the last read was short, the bytes read so far. A CSV record
  // whose quoted field holds line ends may read on within Next.
  bool NextReads() const { return lines_.NextReads(); }
  bool LastReadShort() const { return lines_.LastReadShort(); }
  std::uint64_t BytesRead() const { return lines_.BytesRead(); }
  void WhenMemoryRunsShort(std::function<bool()> free_memory) {
    lines_.WhenMemoryRunsShort(std::move(free_memory));
  }

  // The header's layout, once Next has read it.
  const CsvLayout& Layout() const { return layout_; }

 private:
  bool NextCsv(Record& record);
  // Adds the lines of a quoted field that goes on to the record.
  void GatherQuotedLines(Record& record);
  // The next line as a record; throws on an input that begins as UTF-16.
  bool NextLine(Record& record);

  LineReader lines_;
  Format format_;
  Line line_;
  bool header_read_ = false;
  CsvLayout layout_;
  std::string joined_;  // a CSV record over several lines
};

// `why` with a hint added when `text` holds a CR: a file whose lines end in
// CR alone reads as one long line.
std::string WithLineEndHint(std::string why, std::string_view text);

// True for a record of nothing but spaces and tabs: it gets no row.
bool IsBlank(std::string_view text);

}  // namespace cubic::batch
