#include "batch/writers.h"

#include <algorithm>
#include <array>

#include "solver/parse_number.h"

namespace cubic::batch {
namespace {

constexpr char kDelimiter = ';';
constexpr std::string_view kRowEnd = "\r\n";

// The bytes that put a field in quotes.
constexpr std::array<bool, 256> kNeedsQuotes = [] {
  std::array<bool, 256> table{};
  table[static_cast<unsigned char>(kDelimiter)] = table['"'] = table['\r'] = table['\n'] = true;
  return table;
}();

// A request that completed read its coefficients as numbers, and a number
// never needs the guard: only a failed one's texts are looked at, which keeps
// the check off the common row.
bool AnyNeedsGuard(const FieldTexts& fields, const Failure* failure) {
  if (failure == nullptr) return false;
  for (std::size_t i = 0; i < kCoefficientColumns.size(); ++i) {
    if (NeedsFormulaGuard(fields.View(static_cast<Field>(i)))) return true;
  }
  return false;
}

// `guard`: a "'" goes before the text, inside the quotes if there are any.
void AppendField(std::string& out, std::string_view text, bool guard = false) {
  const bool quoted = std::any_of(
      text.begin(), text.end(), [](char c) { return kNeedsQuotes[static_cast<unsigned char>(c)]; });
  if (quoted) out += '"';
  if (guard) out += '\'';
  if (!quoted) {
    out += text;
    return;
  }
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendError(std::string& out, std::string_view class_name, std::string_view message) {
  std::string error;
  error.reserve(class_name.size() + 2 + message.size());
  error.append(class_name).append(": ").append(message);
  AppendField(out, error);
}

}  // namespace

bool NeedsFormulaGuard(std::string_view text) {
  if (text.empty()) return false;
  const char first = text.front();
  if (first != '=' && first != '+' && first != '-' && first != '@' && first != '\t' &&
      first != '\r') {
    return false;
  }
  return !IsNumberText(text);
}

std::string_view WithoutFormulaGuard(std::string_view text) {
  if (text.starts_with('\'') && NeedsFormulaGuard(text.substr(1))) return text.substr(1);
  return text;
}

void CsvWriter::Begin(std::string& out) const {
  for (const FieldNames& names : kFieldNames) {
    out += names.column;
    out += kDelimiter;
  }
  out += kErrorColumn;
  out += kRowEnd;
}

void CsvWriter::Solved(std::string& out, const FieldTexts& fields, const Failure* failure) const {
  const bool any_guard = AnyNeedsGuard(fields, failure);
  ReserveForLongTexts(out, fields, failure, [](std::string_view text) {
    return text.size() + 3 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '"'));
  });
  for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
    const std::string& text = fields.View(static_cast<Field>(i));
    // Only the echoed coefficients are the user's texts. The results are
    // the program's own (a number, or "a + i * b" for a complex root) and
    // stay as they are.
    const bool guard = any_guard && i < kCoefficientColumns.size() && NeedsFormulaGuard(text);
    AppendField(out, text, guard);
    out += kDelimiter;
  }
  if (failure != nullptr) AppendError(out, failure->class_name, failure->message);
  out += kRowEnd;
}

void CsvWriter::Rejected(std::string& out, std::string_view message) const {
  out.append(kFieldNames.size(), kDelimiter);
  AppendError(out, kInputErrorClass, message);
  out += kRowEnd;
}

}  // namespace cubic::batch
