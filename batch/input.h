// The input as records, each answered by one row: a line of JSON Lines, or a
// record of CSV (one line, or more when a quoted field holds line ends).
// Never more than one record and one read block are held, however long the
// input.
//
// CSV input is RFC 4180 with ";", "," or a tab between fields, as the CSV
// output writes it: a header row naming the columns, then one equation a
// record. A field in double quotes may hold the delimiter, CR, LF and
// doubled quotes; a record ends at a line end outside quotes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/io.h"
#include "batch/json_line.h"
#include "batch/options.h"

namespace cubic::batch {

// Lines longer than this are not kept (Skip::kTooLong). A line that holds
// one equation is a few dozen bytes; this leaves room for a generous one.
inline constexpr std::size_t kMaxLineBytes = 16 * 1024 * 1024;

// Why a record's bytes were skipped rather than kept; its text is then empty.
enum class Skip {
  kNone,
  kTooLong,  // more than the limit of bytes (a CSV record: all its lines together)
  kUnheld,   // memory ran out while it was gathered
};

// A line, or a record of one line or more.
struct Record {
  // The bytes between two "\n" (or the start or end of the input), without
  // one trailing "\r", and without the UTF-8 byte-order mark that may open
  // the input: any bytes at all, NUL and invalid UTF-8 included. A CSV
  // record over several lines keeps the line ends between them. Valid until
  // the next call of Next.
  std::string_view text;
  // The line it starts on, 1 for the first; blank lines count too.
  std::size_t number = 0;
  Skip skipped = Skip::kNone;
  // The (last) line ended in "\r\n"; the "\r" is not part of text.
  bool crlf = false;
};

class LineReader {
 public:
  explicit LineReader(ByteSource& source, std::size_t max_line_bytes = kMaxLineBytes);

  // The next line, or false at the end of the input. "a\nb" and "a\nb\n" both
  // hold the lines "a" and "b"; an empty input holds none, "\n" one empty line.
  // Throws what the source throws.
  bool Next(Record& line);

  // Called when memory runs short for a line: frees what it can. The line
  // is then tried once more, and skipped (Skip::kUnheld) when memory is
  // short even then.
  void WhenMemoryRunsShort(std::function<void()> free_memory) {
    free_memory_ = std::move(free_memory);
  }

 private:
  // Reads the next block; false at the end of the input.
  bool Refill();
  // Sets newline_ for the unread part of block_.
  void FindNewline();
  // Adds a piece of a line that spans blocks, or notes why it is skipped.
  void Keep(std::string_view piece);

  ByteSource& source_;
  std::size_t max_line_bytes_;
  std::vector<char> block_;
  std::size_t begin_ = 0;  // the unread part of block_ is [begin_, end_)
  std::size_t end_ = 0;
  // The offset of the first "\n" in the unread part, or end_; found as
  // soon as a line is taken.
  std::size_t newline_ = 0;
  bool at_end_ = false;
  std::size_t number_ = 0;
  std::function<void()> free_memory_;
  std::string spanning_;  // a line that did not fit in one block
  Skip skipped_ = Skip::kNone;
};

// Where the coefficients stand: the field index of A, B, C and D.
using CsvColumns = std::array<std::size_t, 4>;

// What a CSV input's header said; the same for every record.
struct CsvLayout {
  CsvColumns columns{};
  std::size_t field_count = 0;
  char delimiter = kCsvDelimiters.front();
};

// The records of the input, with the line reader's WhenMemoryRunsShort. A
// CSV record whose quoted field holds line ends may read on within Next.
class RecordReader : private LineReader {
 public:
  // `delimiter`: that of a CSV input; none: found from its header.
  RecordReader(ByteSource& source, Format format, std::optional<char> delimiter = std::nullopt);

  // The next record, or false at the end of the input. A CSV input's first
  // record that is not blank is its header: it is read here, not handed out.
  // Throws IoError for an input that is UTF-16 rather than UTF-8 (told by a
  // byte-order mark or by NUL bytes between ASCII ones at its start) and for
  // a CSV header without the coefficients' columns; throws what the source
  // throws.
  bool Next(Record& record);

  using LineReader::WhenMemoryRunsShort;

  // The header's layout, once Next has read it. Its delimiter is also the
  // output's: for an input that is not CSV, the one given or ";".
  const CsvLayout& Layout() const { return layout_; }

 private:
  // The next line; throws on an input that begins as UTF-16.
  bool NextLine(Record& record);
  // Reads the header, `record` its first line, or throws.
  void ReadHeader(Record& record);
  // Adds the lines of a quoted field that goes on to the record.
  void GatherQuotedLines(Record& record);

  Format format_;
  std::string delimiters_;  // those the header is tried with, in order
  bool header_read_ = false;
  CsvLayout layout_;
  std::string joined_;  // a CSV record over several lines
};

// `why` with a hint added when `text` holds a CR: a file whose lines end in
// CR alone reads as one long line.
std::string WithLineEndHint(std::string why, std::string_view text);

// True for a record of nothing but spaces and tabs: it gets no row.
bool IsBlank(std::string_view text);

// Tells whether a CSV record goes on past the end of `line`, one of its
// lines (without its line end): true when a quoted field is open at the end.
// `inside_quotes` says that an earlier line of the record left one open.
// Found by the tokenizer that splits the fields, which reads a malformed
// field to its end as well. Examples with ";":
//   "1;2;3", "\"a;b\";4", "a\"b;c"        -> false
//   "1;\"two", "\"ab\"\"" (a doubled quote) -> true
//   "end\";5" with inside_quotes           -> false
bool CsvRecordGoesOn(std::string_view line, bool inside_quotes, char delimiter);

// Reads a header record with the first of `delimiters` under which each of
// "A", "B", "C" and "D" is the whole text of exactly one field; other fields
// are ignored. Returns false with `why` set as the delimiter under which it
// names the most of them tells it (the first on a tie), e.g.
//   "the CSV header has no column \"D\"", "the CSV header names \"A\" twice",
//   "malformed CSV header: " and a malformed field as ReadCsvEquation tells it;
// and when it names none: "the CSV header names none of the columns A, B, C
// and D when split at \";\", \",\" or a tab; it reads \"a:b:c:d\"". `layout`'s
// delimiter is that delimiter then.
bool ReadCsvHeader(std::string_view record, std::string_view delimiters, CsvLayout& layout,
                   std::string& why);

// Reads a data record of the layout's fields and takes the texts of the
// coefficients' columns. A text that the CSV output guarded against formula
// execution (see NeedsFormulaGuard) is read without the "'". Returns false
// with `why` set to the first fault, counting columns in bytes from 1, e.g.
//   "quote inside an unquoted field at column 3"
//   "text after a closing quote at column 7"
//   "quoted field from column 5 not closed"
//   "2 fields where the header has 14"
bool ReadCsvEquation(std::string_view record, const CsvLayout& layout, CoefficientTexts& texts,
                     std::string& why);

}  // namespace cubic::batch
