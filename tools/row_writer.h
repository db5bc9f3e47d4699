// The output of the batch tool, one row per input line that is not blank.
// Each format (JSON Lines, CSV) implements RowWriter.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "solver/equation_fields.h"
#include "solver/field_names.h"
#include "tools/solve_row.h"

namespace cubic::batch {

// A row holds the thirteen fields in the order of Field, named by their
// columns in kFieldNames, followed by "error".
inline constexpr std::string_view kErrorColumn = "error";
// The class of a line that is not an equation at all.
inline constexpr std::string_view kInputErrorClass = "InputError";

class RowWriter {
 public:
  virtual ~RowWriter() = default;
  // What comes before the first row (CSV's header), appended to `out`.
  virtual void Begin(std::string& out) = 0;
  // The row of one solved equation: the thirteen field texts and the failure,
  // if the request ended with one (null otherwise).
  virtual void Solved(std::string& out, const FieldTexts& fields, const Failure* failure) = 0;
  // The row of a line that is not an equation; `message` is "line N: why".
  virtual void Rejected(std::string& out, std::string_view message) = 0;
};

enum class Format { kJsonLines, kCsv };

std::unique_ptr<RowWriter> MakeRowWriter(Format format);

}  // namespace cubic::batch
