// The input's bytes cut into records, each answered by one row: a line of
// JSON Lines, or a record of CSV (one line, or more when a quoted field
// holds line ends). The reader only cuts: it is handed bytes and never
// reads or writes by itself, so whoever drives it decides what happens
// before a read that may wait.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "batch/io.h"
#include "batch/options.h"

namespace cubic::batch {

// Records longer than this are not kept (Skip::kTooLong). A record that
// holds one equation is a few dozen bytes; this leaves room for a generous
// one.
inline constexpr std::size_t kMaxRecordBytes = 16 * 1024 * 1024;

// Why a record's bytes were skipped rather than kept; its text is then empty.
enum class Skip {
  kNone,
  kTooLong,  // more than the limit of bytes (a CSV record: all its lines together)
  kUnheld,   // memory ran out while it was gathered
};

struct Record {
  // The bytes up to the "\n" that ends the record (or the end of the input),
  // without one "\r" before it, and without the UTF-8 byte-order mark that
  // may open the input: any bytes at all, NUL and invalid UTF-8 included. A
  // CSV record over several lines keeps the line ends between them. Valid
  // until the next call of Next or Fill.
  std::string_view text;
  // The line it starts on, 1 for the first; blank lines count too.
  std::size_t number = 0;
  Skip skipped = Skip::kNone;
};

class RecordReader {
 public:
  enum class Status { kRecord, kNeedsBytes, kEnd };

  // JSON Lines: a record ends at every "\n". CSV: at a "\n" outside quotes,
  // where a quote opens a field only at its start: the start of the record
  // or right after one of `delimiters` (those of a header not yet read).
  RecordReader(Format format, std::string_view delimiters,
               std::size_t max_record_bytes = kMaxRecordBytes);

  // The next whole record of the bytes held; kNeedsBytes when Fill must
  // come first; kEnd after the last. "a\nb" and "a\nb\n" both hold the
  // records "a" and "b"; an empty input holds none, "\n" one empty record.
  Status Next(Record& record);

  // Reads once from `source` into the bytes held and returns how many it
  // read. Throws what the source throws, and std::bad_alloc where the record
  // read so far does not fit: nothing is lost then, and it may be called
  // again (or DropRecord).
  std::size_t Fill(ByteSource& source);

  // Memory does not suffice for the record being read: its bytes so far
  // are let go and the rest skipped, quotes followed; it comes as
  // Skip::kUnheld.
  void DropRecord();

  // The delimiter of the CSV header just read, for every record after it.
  void SetDelimiter(char delimiter);

 private:
  enum class Quotes : unsigned char { kFieldStart, kUnquoted, kQuoted, kClosing };

  // Looks for the end of the record from scan_ on; true when found at scan_.
  bool FindRecordEnd();
  // Follows the quotes through [scan_, to); true when a line end at `to`
  // would end the record.
  bool WalkQuotes(std::size_t to);
  // Lets go of the bytes held of a record that is skipped.
  void Skipping(Skip why);

  Format format_;
  std::size_t max_record_bytes_;
  std::array<bool, 256> delimiter_{};
  std::vector<char> bytes_;
  // The record being read starts at begin_; its quotes are followed up to
  // scan_ (the start of its last line), its line end looked for up to
  // searched_; the bytes held end at end_.
  std::size_t begin_ = 0;
  std::size_t scan_ = 0;
  std::size_t searched_ = 0;
  std::size_t end_ = 0;
  Quotes quotes_ = Quotes::kFieldStart;
  std::size_t lines_ = 0;   // line ends passed
  std::size_t number_ = 1;  // the line the record being read starts on
  Skip skipped_ = Skip::kNone;
  bool at_end_ = false;
  bool at_start_ = true;  // no record handed out yet
};

// True for a record of nothing but spaces and tabs: it gets no row.
inline bool IsBlank(std::string_view text) {
  for (const char c : text) {
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

// `why` with a hint added when `text` holds a CR: a file whose lines end in
// CR alone reads as one long line.
std::string WithLineEndHint(std::string why, std::string_view text);

}  // namespace cubic::batch
