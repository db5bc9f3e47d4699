#include "tools/csv_writer.h"

#include <algorithm>

namespace cubic::batch {
namespace {

constexpr char kDelimiter = ';';
constexpr std::string_view kRowEnd = "\r\n";

void AppendField(std::string& out, std::string_view text) {
  const auto needs_quotes = [](char c) {
    return c == kDelimiter || c == '"' || c == '\r' || c == '\n';
  };
  if (std::none_of(text.begin(), text.end(), needs_quotes)) {
    out += text;
    return;
  }
  out += '"';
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

void CsvWriter::Begin(std::string& out) {
  for (const std::string_view name : kColumnNames) {
    out += name;
    out += kDelimiter;
  }
  out += kErrorColumn;
  out += kRowEnd;
}

void CsvWriter::Solved(std::string& out, const FieldTexts& fields, const Failure* failure) {
  for (std::size_t i = 0; i < kColumnNames.size(); ++i) {
    AppendField(out, fields.View(static_cast<Field>(i)));
    out += kDelimiter;
  }
  if (failure != nullptr) AppendError(out, failure->class_name, failure->message);
  out += kRowEnd;
}

void CsvWriter::Rejected(std::string& out, std::string_view message) {
  out.append(kColumnNames.size(), kDelimiter);
  AppendError(out, kInputErrorClass, message);
  out += kRowEnd;
}

}  // namespace cubic::batch
