#include "batch/writers.h"

#include <algorithm>

#include "solver/parse_number.h"

namespace cubic::batch {
namespace {

constexpr std::string_view kRowEnd = "\r\n";
constexpr std::string_view kGuard = "'";

// Makes room for a row that holds a long text in one step: growing by
// doubling would hold the old and the new storage at once.
void ReserveForLongTexts(std::string& out, const FieldTexts& fields, const Failure* failure) {
  std::size_t longest = failure != nullptr ? failure->message.size() : 0;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    longest = std::max(longest, fields.View(static_cast<Field>(i)).size());
  }
  if (longest <= kLongText) return;
  // Each text quoted, its quotes doubled, and a delimiter; 256 for the rest.
  const auto written_size = [](std::string_view text) {
    return text.size() + 3 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '"'));
  };
  std::size_t size = out.size() + 256;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    size += written_size(fields.View(static_cast<Field>(i)));
  }
  if (failure != nullptr) size += written_size(failure->message);
  if (size > out.capacity()) out.reserve(size);
}

bool IsFormulaSign(char c) { return c == '=' || c == '+' || c == '-' || c == '@'; }
bool IsBlankOrLineEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool NeedsFormulaGuard(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of('\''), text.size()));
  if (text.empty()) return false;
  std::size_t sign = 0;
  while (sign < text.size() && IsBlankOrLineEnd(text[sign])) ++sign;
  const bool starts_a_formula = (text[0] != ' ' && IsBlankOrLineEnd(text[0])) ||
                                (sign < text.size() && IsFormulaSign(text[sign]));
  return starts_a_formula && !IsNumberText(text);
}

std::string_view WithoutFormulaGuard(std::string_view text) {
  if (text.starts_with('\'') && NeedsFormulaGuard(text.substr(1))) return text.substr(1);
  return text;
}

CsvWriter::CsvWriter() { UseDelimiter(delimiter_); }

void CsvWriter::UseDelimiter(char delimiter) {
  delimiter_ = delimiter;
  needs_quotes_ = {};
  for (const char c : {delimiter, '"', '\r', '\n'})
    needs_quotes_[static_cast<unsigned char>(c)] = true;
}

void CsvWriter::AppendField(std::string& out, std::string_view prefix,
                            std::string_view text) const {
  // A field that starts with a byte-order mark is quoted too: at a row's
  // start, reading would take the mark for the file's.
  const bool quoted =
      std::any_of(text.begin(), text.end(),
                  [this](char c) { return needs_quotes_[static_cast<unsigned char>(c)]; }) ||
      (!text.empty() && text[0] == '\xEF' && text.starts_with("\xEF\xBB\xBF"));
  if (!quoted) {
    if (!prefix.empty()) out += prefix;
    out += text;
    return;
  }
  out.append(1, '"').append(prefix);
  // Each quote is doubled: written once with the run before it, then again.
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
    out.append(text.substr(0, quote + 1)).append(1, '"');
    text.remove_prefix(quote + 1);
  }
  out.append(text).append(1, '"');
}

void CsvWriter::Begin(std::string& out, char delimiter,
                      const std::vector<std::string>& other_columns) {
  UseDelimiter(delimiter);
  other_columns_ = other_columns.size();
  for (const std::string& name : other_columns) {
    AppendField(out, {}, name);
    out += delimiter_;
  }
  for (const FieldNames& names : kFieldNames) out.append(names.column).append(1, delimiter_);
  out.append(kErrorColumn).append(kRowEnd);
}

void CsvWriter::Solved(std::string& out, const Echo& echo, const FieldTexts& fields,
                       const Failure* failure) const {
  if (echo.columns != nullptr) {
    for (const std::string& text : *echo.columns) {
      AppendField(out, {}, text);
      out += delimiter_;
    }
  }
  ReserveForLongTexts(out, fields, failure);
  for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
    const std::string& text = fields.View(static_cast<Field>(i));
    // Only a failed request's coefficients may be no numbers, and the
    // results are the program's own.
    const bool guard =
        failure != nullptr && i < kCoefficientColumns.size() && NeedsFormulaGuard(text);
    AppendField(out, guard ? kGuard : std::string_view(), text);
    out += delimiter_;
  }
  if (failure != nullptr) AppendField(out, failure->class_name + ": ", failure->message);
  out += kRowEnd;
}

void CsvWriter::Rejected(std::string& out, std::string_view message) const {
  out.append(other_columns_ + kFieldNames.size(), delimiter_);
  AppendField(out, std::string(kInputErrorClass) + ": ", message);
  out += kRowEnd;
}

}  // namespace cubic::batch
