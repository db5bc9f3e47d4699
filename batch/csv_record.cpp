#include "batch/csv_record.h"

#include <algorithm>

#include "solver/field_names.h"
#include "batch/formula_guard.h"

namespace cubic::batch {
namespace {

constexpr char kDelimiter = ';';

// Splits a record into fields, one at a time, unquoting them.
class FieldSplitter {
 public:
  explicit FieldSplitter(std::string_view record) : record_(record) {}

  // The next field into `text` (unquoted); false at the end of the record or
  // on a malformed field (then `why` is set).
  bool Next(std::string& text, std::string& why) {
    if (done_) return false;
    text.clear();
    if (at_ < record_.size() && record_[at_] == '"') return Quoted(text, why);
    const std::size_t end = std::min(record_.find(kDelimiter, at_), record_.size());
    const std::size_t quote = record_.find('"', at_);
    if (quote < end) return Fail(why, "quote inside an unquoted field at column " + Column(quote));
    text.assign(record_.substr(at_, end - at_));
    Advance(end);
    return true;
  }

  // The number of fields read so far.
  std::size_t Count() const { return count_; }

 private:
  bool Quoted(std::string& text, std::string& why) {
    const std::size_t start = at_;
    std::size_t at = at_ + 1;
    for (;;) {
      const std::size_t quote = record_.find('"', at);
      if (quote == std::string_view::npos) {
        return Fail(why, "quoted field from column " + Column(start) + " not closed");
      }
      text.append(record_.substr(at, quote - at));
      if (quote + 1 < record_.size() && record_[quote + 1] == '"') {
        text += '"';
        at = quote + 2;
        continue;
      }
      at = quote + 1;
      break;
    }
    if (at < record_.size() && record_[at] != kDelimiter) {
      return Fail(why, "text after a closing quote at column " + Column(at));
    }
    Advance(at);
    return true;
  }

  // Moves past the field that ends at `end` and its delimiter.
  void Advance(std::size_t end) {
    ++count_;
    if (end >= record_.size()) {
      done_ = true;
    } else {
      at_ = end + 1;
    }
  }

  bool Fail(std::string& why, std::string reason) {
    why = std::move(reason);
    done_ = true;
    return false;
  }

  static std::string Column(std::size_t offset) { return std::to_string(offset + 1); }

  std::string_view record_;
  std::size_t at_ = 0;
  std::size_t count_ = 0;
  bool done_ = false;
};

}  // namespace

bool CsvRecordEnd::EndsWith(std::string_view line) {
  // Only a quote at the start of a field opens a quoted field; a stray quote
  // elsewhere is the field reader's to report.
  for (const char c : line) {
    switch (state_) {
      case State::kFieldStart:
        state_ = c == '"'          ? State::kQuoted
                 : c == kDelimiter ? State::kFieldStart
                                   : State::kUnquoted;
        break;
      case State::kUnquoted:
        if (c == kDelimiter) state_ = State::kFieldStart;
        break;
      case State::kQuoted:
        if (c == '"') state_ = State::kQuoteInQuoted;
        break;
      case State::kQuoteInQuoted:  // a doubled quote, or the closing one
        state_ = c == '"'          ? State::kQuoted
                 : c == kDelimiter ? State::kFieldStart
                                   : State::kUnquoted;
        break;
    }
  }
  if (state_ == State::kQuoted) return false;
  state_ = State::kFieldStart;
  return true;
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
