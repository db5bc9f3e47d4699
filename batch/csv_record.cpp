#include "batch/csv_record.h"

#include <algorithm>

#include "batch/formula_guard.h"
#include "solver/field_names.h"

namespace cubic::batch {
namespace {

constexpr char kDelimiter = ';';
constexpr std::size_t kNone = std::string_view::npos;

// One field of a record as the tokenizer finds it. A malformed field is
// still read to its end, the next delimiter, so that finding where a
// record ends and splitting it agree on every input.
struct FieldScan {
  // The delimiter after the field, or the record's size; kNone when a
  // quoted field is not closed.
  std::size_t end = 0;
  // A quoted field's text between its quotes, doubled quotes still doubled.
  std::size_t content_begin = kNone;
  std::size_t content_end = kNone;
  std::string fault;  // the first thing wrong with the field, if any
};

std::string Column(std::size_t offset) { return std::to_string(offset + 1); }

// Scans the field of `record` that starts at `at`. `inside_quotes`: it is a
// quoted field whose opening quote lies before `record` (an earlier line).
// Only a quote at the start of a field opens a quoted field.
FieldScan ScanField(std::string_view record, std::size_t at, bool inside_quotes) {
  FieldScan scan;
  if (inside_quotes || (at < record.size() && record[at] == '"')) {
    const std::size_t start = at;
    scan.content_begin = inside_quotes ? at : at + 1;
    std::size_t quote = record.find('"', scan.content_begin);
    // A doubled quote stands for one quote and does not close the field.
    while (quote != kNone && quote + 1 < record.size() && record[quote + 1] == '"') {
      quote = record.find('"', quote + 2);
    }
    if (quote == kNone) {
      scan.end = kNone;
      scan.fault = "quoted field from column " + Column(start) + " not closed";
      return scan;
    }
    scan.content_end = quote;
    at = quote + 1;
    if (at < record.size() && record[at] != kDelimiter) {
      scan.fault = "text after a closing quote at column " + Column(at);
    }
    scan.end = std::min(record.find(kDelimiter, at), record.size());
    return scan;
  }
  scan.end = std::min(record.find(kDelimiter, at), record.size());
  const std::size_t quote = record.find('"', at);
  if (quote < scan.end) scan.fault = "quote inside an unquoted field at column " + Column(quote);
  return scan;
}

// Splits a record into fields, one at a time, unquoting them; stops at the
// first malformed field.
class FieldSplitter {
 public:
  explicit FieldSplitter(std::string_view record) : record_(record) {}

  // The next field into `text` (unquoted); false at the end of the record or
  // on a malformed field (then `why` is set).
  bool Next(std::string& text, std::string& why) {
    if (done_) return false;
    const FieldScan scan = ScanField(record_, at_, false);
    if (!scan.fault.empty()) {
      why = scan.fault;
      done_ = true;
      return false;
    }
    text.clear();
    if (scan.content_begin == kNone) {
      text.assign(record_.substr(at_, scan.end - at_));
    } else {
      // Each doubled quote gives one.
      std::size_t from = scan.content_begin;
      for (;;) {
        const std::size_t quote = std::min(record_.find('"', from), scan.content_end);
        text.append(record_.substr(from, quote - from));
        if (quote == scan.content_end) break;
        text += '"';
        from = quote + 2;
      }
    }
    ++count_;
    if (scan.end >= record_.size()) {
      done_ = true;
    } else {
      at_ = scan.end + 1;
    }
    return true;
  }

  // The number of fields read so far.
  std::size_t Count() const { return count_; }

 private:
  std::string_view record_;
  std::size_t at_ = 0;
  std::size_t count_ = 0;
  bool done_ = false;
};

}  // namespace

bool CsvRecordGoesOn(std::string_view line, bool inside_quotes) {
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = ScanField(line, at, inside_quotes).end;
    if (end == kNone) return true;
    if (end >= line.size()) return false;
    at = end + 1;
    inside_quotes = false;
  }
}

bool ReadCsvHeader(std::string_view record, CsvColumns& columns, std::size_t& field_count,
                   std::string& why) {
  std::array<bool, 4> seen{};
  FieldSplitter splitter(record);
  std::string name;
  why.clear();
  while (splitter.Next(name, why)) {
    const auto found = std::find(kCoefficientColumns.begin(), kCoefficientColumns.end(), name);
    if (found == kCoefficientColumns.end()) continue;
    const auto index = static_cast<std::size_t>(found - kCoefficientColumns.begin());
    if (seen[index]) {
      why = "the CSV header names \"" + name + "\" twice";
      return false;
    }
    seen[index] = true;
    columns[index] = splitter.Count() - 1;
  }
  if (!why.empty()) {
    why = "malformed CSV header: " + why;
    return false;
  }
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (!seen[i]) {
      why = "the CSV header has no column \"" + std::string(kCoefficientColumns[i]) + "\"";
      return false;
    }
  }
  field_count = splitter.Count();
  return true;
}

bool ReadCsvEquation(std::string_view record, const CsvColumns& columns, std::size_t field_count,
                     CoefficientTexts& texts, std::string& why) {
  FieldSplitter splitter(record);
  std::string field;
  why.clear();
  for (std::size_t index = 0; splitter.Next(field, why); ++index) {
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (columns[k] == index) texts[k] = WithoutFormulaGuard(field);
    }
  }
  if (!why.empty()) return false;
  if (splitter.Count() != field_count) {
    why = std::to_string(splitter.Count()) + (splitter.Count() == 1 ? " field" : " fields") +
          " where the header has " + std::to_string(field_count);
    return false;
  }
  return true;
}

}  // namespace cubic::batch
