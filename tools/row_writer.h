// The output of the batch tool, one row per input line that is not blank.
// Each format (JSON Lines, CSV) implements RowWriter.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "solver/equation_fields.h"
#include "tools/solve_row.h"

namespace cubic::batch {

// The thirteen fields in output order, Edit1 to Edit13, by their output
// names, followed by "error".
inline constexpr std::array<std::string_view, kFieldCount> kColumnNames = {
    "A",  "B",  "C",  "D",         "p",         "q",        "discriminant",
    "x1", "x2", "x3", "approx_x1", "approx_x2", "approx_x3"};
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
