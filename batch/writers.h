// The output of the batch tool, one row per input line that is not blank, in
// either format.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch/options.h"
#include "solver/equation_fields.h"
#include "solver/field_names.h"

namespace cubic::batch {

// A row holds the thirteen fields in the order of Field, named by their
// columns in kFieldNames, then "error".
inline constexpr std::string_view kErrorColumn = "error";

// True when the row writes a column named `name`, which is then not echoed;
// `same` compares names (in any ASCII case for CSV).
template <typename Same = std::equal_to<>>
bool IsRowColumn(std::string_view name, Same same = {}) {
  return same(name, kErrorColumn) ||
         std::any_of(kFieldNames.begin(), kFieldNames.end(),
                     [&](const FieldNames& names) { return same(name, names.column); });
}

inline constexpr std::string_view kInputErrorClass = "InputError";
// A longer text is long: its row makes room for it at once, and its
// storage goes back once it is used.
inline constexpr std::size_t kLongText = 64 * 1024;

struct Failure {  // e.g. {"EConvertError", "'' is not a valid floating point value"}
  std::string class_name;
  std::string message;
};

// What a row echoes of its record besides the four coefficients' texts.
struct Echo {
  // JSON Lines input: the object's other members as written, and, when a
  // coefficient is a number or null, each coefficient's value as written.
  std::string_view members;
  const std::array<std::string_view, 4>* written = nullptr;
  // CSV input: the texts of its other columns.
  const std::vector<std::string>* columns = nullptr;

  bool Plain() const {
    return members.empty() && written == nullptr && (columns == nullptr || columns->empty());
  }
};

class RowWriter {
 public:
  virtual ~RowWriter() = default;
  // Appends what comes before the first row (CSV's header) to `out`.
  virtual void Begin(std::string& out, char delimiter,
                     const std::vector<std::string>& other_columns) = 0;
  // The row of one solved equation: its echo, the thirteen field texts and
  // the failure, or null (then every coefficient text is a number).
  virtual void Solved(std::string& out, const Echo& echo, const FieldTexts& fields,
                      const Failure* failure) const = 0;
  // The row of a line that is not an equation; `message` is "line N: why".
  virtual void Rejected(std::string& out, std::string_view message) const = 0;
  // The most bytes a row writes for a byte of a text.
  virtual std::size_t MostBytesPerTextByte() const = 0;
  // True once an echoed column held bytes not UTF-8, written as U+FFFD.
  bool ReplacedBytes() const { return replaced_bytes_; }

 protected:
  mutable std::atomic<bool> replaced_bytes_ = false;
};

// JSON Lines: one compact object a line, as nlohmann-json's dump writes it:
//   {"A":"1","B":"0","C":"0","D":"-1","p":"0",...,"error":null}
//   {"A":"1","B":"",...,"error":{"class":"EConvertError","message":"..."}}
//   {"error":{"class":"InputError","message":"line 3: ..."}}  (a rejected line)
// Echoed JSON members, and coefficients written as numbers or null, are
// copied as written; a CSV input's other columns become string members,
// bytes that are not UTF-8 written as U+FFFD.
class JsonLinesWriter final : public RowWriter {
 public:
  void Begin(std::string&, char, const std::vector<std::string>& other_columns) override;
  void Solved(std::string& out, const Echo& echo, const FieldTexts& fields,
              const Failure* failure) const override;
  void Rejected(std::string& out, std::string_view message) const override;
  std::size_t MostBytesPerTextByte() const override { return 6; }  // \u001f

 private:
  std::vector<std::string> member_names_;  // of a CSV input's other columns, as JSON
};

// CSV after RFC 4180, CRLF after every row. The header is a CSV input's
// other columns, echoed first in each row, then, with ";",
// A;B;C;D;p;q;discriminant;x1;x2;x3;approx_x1;approx_x2;approx_x3;error
// A field holding the delimiter, '"', CR or LF is quoted. The error column is
// "Class: message" or empty; a rejected line has only the error column:
//   ;;;;;;;;;;;;;InputError: line 3: expected a JSON object, found an array
class CsvWriter final : public RowWriter {
 public:
  CsvWriter();
  void Begin(std::string& out, char delimiter,
             const std::vector<std::string>& other_columns) override;
  void Solved(std::string& out, const Echo& echo, const FieldTexts& fields,
              const Failure* failure) const override;
  void Rejected(std::string& out, std::string_view message) const override;
  std::size_t MostBytesPerTextByte() const override { return 2; }  // a doubled quote

 private:
  // Appends `prefix` (the program's own: never quoted) and `text` as a field.
  void AppendField(std::string& out, std::string_view prefix, std::string_view text) const;
  void UseDelimiter(char delimiter);

  char delimiter_ = ';';
  std::size_t other_columns_ = 0;
  std::array<bool, 256> needs_quotes_{};  // the bytes that put a field in quotes
};

// Spreadsheets run a cell that starts with "=", "+", "-" or "@" as a formula,
// some also after blanks and line ends: an echoed coefficient could carry
// =HYPERLINK(...) into someone's sheet. So the CSV output puts a "'" before
// such a coefficient text, as spreadsheet-safe exporters do, and the CSV
// input takes it off. True when `text`, after any leading "'"s (so that
// reading takes off exactly the "'" writing put on), is no number and starts
// with a tab, CR or LF, or with =, +, - or @ after spaces, tabs, CRs and LFs.
bool NeedsFormulaGuard(std::string_view text);
// `text` without its leading "'" when the rest needs the guard: "'=1+2" ->
// "=1+2", "'' =1" -> "' =1"; "'-5" and "'abc" stay.
std::string_view WithoutFormulaGuard(std::string_view text);

inline std::unique_ptr<RowWriter> MakeRowWriter(Format format) {
  if (format == Format::kCsv) return std::make_unique<CsvWriter>();
  return std::make_unique<JsonLinesWriter>();
}

}  // namespace cubic::batch
