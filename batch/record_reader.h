// The input's bytes cut into records, each answered by one row: a line of
// JSON Lines, or a record of CSV (more lines where quotes hold line ends).
// The reader never reads by itself: whoever drives it decides what happens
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

// Longer records are not kept: an equation takes a few dozen bytes.
inline constexpr std::size_t kMaxRecordBytes = 16 * 1024 * 1024;

// Why a record's bytes were skipped; its text is then empty.
enum class Skip { kNone, kTooLong, kUnheld /* memory ran out while it was gathered */ };

struct Record {
  // Any bytes up to the "\n" that ends the record (or the input), without
  // one "\r" before it or a UTF-8 byte-order mark at its start. Valid until
  // Next or Fill.
  std::string_view text;
  std::size_t number = 0;  // the line it starts on, from 1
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

  // The next whole record of the bytes held, kNeedsBytes when Fill must come
  // first, kEnd after the last: "a\nb" and "a\nb\n" hold "a" and "b".
  Status Next(Record& record);
  // Reads once from `source` and returns how many bytes. Throws what the
  // source throws, and std::bad_alloc, with nothing lost, where the record
  // read so far does not fit (then call again, or DropRecord).
  std::size_t Fill(ByteSource& source);
  // Lets go of the record being read, which comes as Skip::kUnheld.
  void DropRecord();
  // The delimiter of the CSV header read, for the records after it.
  void SetDelimiter(char delimiter);

 private:
  enum class Quotes : unsigned char { kFieldStart, kUnquoted, kQuoted, kClosing };

  bool FindRecordEnd();  // true when found, at scan_
  // Follows the quotes through [scan_, to); true when a line end at `to`
  // would end the record.
  bool WalkQuotes(std::size_t to);
  void Skipping(Skip why);  // lets go of the record's bytes held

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
