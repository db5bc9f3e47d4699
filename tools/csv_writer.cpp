/*
 * Appends the CSV header and rows to the caller's string. A solved row is first tried as a
 * PlainRow, which reserves its exact size and copies the fields into place. If some text needs
 * quotes, that attempt is undone and the row is written again field by field through AppendField.
 * A delimiter follows each field, so the error column comes last, empty or not.
 */
#include "tools/csv_writer.h"

#include <algorithm>
#include <array>

#include "tools/byte_words.h"

namespace cubic::batch {
namespace {

constexpr char kDelimiter = ';';
constexpr std::string_view kRowEnd = "\r\n";

// The text a"b;c becomes "a""b;c" with its quotes.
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

// Class and message are joined before quoting, because the quotes must enclose the column as a
// whole.
void AppendError(std::string& out, std::string_view class_name, std::string_view message) {
  std::string error;
  error.reserve(class_name.size() + 2 + message.size());
  error.append(class_name).append(": ").append(message);
  AppendField(out, error);
}

// The bytes that put a field in quotes.
constexpr std::array<bool, 256> kNeedsQuotes = [] {
  std::array<bool, 256> table{};
  // The same four characters stand in AppendField and in PutPlain's word test; the three must
  // agree, or the two ways of writing a row would differ.
  table[static_cast<unsigned char>(kDelimiter)] = table['"'] = table['\r'] = table['\n'] = true;
  return table;
}();

// Writes a row in one go, straight into place, as long as no field needs
// quotes (nearly always); otherwise leaves `out` as it was and returns false.
// The text is the same as the field by field writing below gives.
class PlainRow {
 public:
  bool Append(std::string& out, const FieldTexts& fields, const Failure* failure) {
    // One delimiter for each field, then the row end: with 13 empty fields and no failure, 13 + 2
    // = 15 bytes.
    std::size_t size = kFieldNames.size() + kRowEnd.size();
    for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
      size += fields.View(static_cast<Field>(i)).size();
    }
    if (failure != nullptr) {
      size += failure->class_name.size() + kClassEnd.size() + failure->message.size();
    }
    const std::size_t start = out.size();
    out.resize(start + size);
    // Taken after the resize, which may move the storage; `out` must not grow while `to_` is in
    // use.
    to_ = out.data() + start;
    bool plain = true;
    for (std::size_t i = 0; i < kFieldNames.size() && plain; ++i) {
      plain = PutPlain(fields.View(static_cast<Field>(i)));
      *to_++ = kDelimiter;
    }
    if (plain && failure != nullptr) {
      plain = PutPlain(failure->class_name) && PutPlain(kClassEnd) && PutPlain(failure->message);
    }
    if (!plain) {
      // Drops the half-written row, so that the caller can append it afresh from the same place.
      out.resize(start);
      return false;
    }
    std::copy(kRowEnd.begin(), kRowEnd.end(), to_);
    return true;
  }

 private:
  static constexpr std::string_view kClassEnd = ": ";

  bool PutPlain(std::string_view text) {
    const bool plain = CopyUnlessSpecial(
        text, to_,
        [](std::uint64_t word) {
          return HasByte(word, kDelimiter) || HasByte(word, '"') || HasByte(word, '\r') ||
                 HasByte(word, '\n');
        },
        [](char c) { return kNeedsQuotes[static_cast<unsigned char>(c)]; });
    // Moves on even when the text was refused, since Append then discards the row.
    to_ += text.size();
    return plain;
  }

  char* to_ = nullptr;
};

}  // namespace

void CsvWriter::Begin(std::string& out) {
  for (const FieldNames& names : kFieldNames) {
    out += names.column;
    out += kDelimiter;
  }
  out += kErrorColumn;
  out += kRowEnd;
}

void CsvWriter::Solved(std::string& out, const FieldTexts& fields, const Failure* failure) {
  if (PlainRow().Append(out, fields, failure)) return;
  for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
    AppendField(out, fields.View(static_cast<Field>(i)));
    out += kDelimiter;
  }
  if (failure != nullptr) AppendError(out, failure->class_name, failure->message);
  out += kRowEnd;
}

void CsvWriter::Rejected(std::string& out, std::string_view message) {
  // One delimiter for each empty field puts the error in the last column.
  out.append(kFieldNames.size(), kDelimiter);
  AppendError(out, kInputErrorClass, message);
  out += kRowEnd;
}

}  // namespace cubic::batch
