// The output of the batch tool, one row per input line that is not blank.
// Each format (JSON Lines, CSV) implements RowWriter.
#pragma once

#include <algorithm>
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
  virtual void Begin(std::string& out) const = 0;
  // The row of one solved equation: the thirteen field texts and the failure,
  // if the request ended with one (null otherwise). A request only completes
  // once its four coefficients have been read as numbers (SolveRow), so with
  // a null failure every coefficient text is a number.
  virtual void Solved(std::string& out, const FieldTexts& fields, const Failure* failure) const = 0;
  // The row of a line that is not an equation; `message` is "line N: why".
  virtual void Rejected(std::string& out, std::string_view message) const = 0;
};

enum class Format { kJsonLines, kCsv };

// Makes room in `out` for a row that holds a long text (megabytes, at most
// a few times the longest line) in one step, since growing by doubling
// would hold the old and the new storage at once. `written_size` gives a
// text's size as written. Rows of short texts are left to the usual growth.
template <typename SizeAsWritten>
void ReserveForLongTexts(std::string& out, const FieldTexts& fields, const Failure* failure,
                         SizeAsWritten written_size) {
  constexpr std::size_t kLongText = 64 * 1024;
  constexpr std::size_t kRowFrame = 256;  // names, delimiters, quotes, the class
  std::size_t longest = failure != nullptr ? failure->message.size() : 0;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    longest = std::max(longest, fields.View(static_cast<Field>(i)).size());
  }
  if (longest <= kLongText) return;
  std::size_t size = out.size() + kRowFrame;
  for (std::size_t i = 0; i < kFieldCount; ++i)
    size += written_size(fields.View(static_cast<Field>(i)));
  if (failure != nullptr) size += written_size(failure->message);
  if (size > out.capacity()) out.reserve(size);
}

std::unique_ptr<RowWriter> MakeRowWriter(Format format);

}  // namespace cubic::batch
