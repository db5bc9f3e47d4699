#include "batch/answer.h"

#include "batch/json_line.h"
#include "batch/text_check.h"
#include "solver/failures.h"
#include "solver/solve_equation.h"

namespace cubic::batch {
namespace {

// Moves the coefficient texts into A, B, C and D (`coefficients` takes the
// fields' old strings, whose storage the next record reuses), empties the
// nine result fields (so `fields` is in the state of a fresh FieldTexts,
// whatever the previous equation left) and solves. Returns true when it
// completed; otherwise false with the failure in `failure`, and the fields
// as far as they were written. Kept out of its caller: a throw is caught
// here, and the unwinder reads the table of the catching function, which
// inlined into the caller makes every record's answer slower.
[[gnu::noinline]] bool SolveRow(CoefficientTexts& coefficients, FieldTexts& fields,
                                Failure& failure) {
  for (std::size_t i = 0; i < coefficients.size(); ++i) {
    fields.Held(static_cast<Field>(i)).swap(coefficients[i]);
  }
  for (const Field field : kResultFields) fields.Held(field).clear();
  const auto keep = [&failure](const Exception& error) {
    failure.class_name = error.ClassName();
    failure.message = error.Message();
    return false;
  };
  // Many equations of a file fail on their coefficients alone (a text that is
  // no number, a value beyond the double range); telling that without a throw
  // keeps such files fast, since a throw costs more than a whole solution.
  Coefficients read{};
  if (const auto failure_on_reading = CoefficientReadFailure(fields, &read))
    return keep(*failure_on_reading);
  // The one place besides the window's guard that catches solver failures:
  // here a failure becomes the row's "error" instead of an error box.
  try {
    SolveReadCoefficients(read, fields);
    return true;
  } catch (const Exception& error) {
    return keep(error);
  }
}

}  // namespace

bool RecordAnswerer::Reject(const Record& record, std::string_view reason, std::string& out) {
  writer_.Rejected(out, "line " + std::to_string(record.number) + ": " + std::string(reason));
  return false;
}

bool RecordAnswerer::Decode(const Record& record) {
  if (format_ == Format::kJsonLines) {
    return ReadEquationLine(record.text, equation_, why_);
  }
  if (const auto fault = FindTextFault(record.text)) {
    why_ = DescribeTextFault(*fault);
    return false;
  }
  return ReadCsvEquation(record.text, layout_, equation_.texts, why_);
}

bool RecordAnswerer::Answer(const Record& record, std::string& out) {
  if (record.skipped == Skip::kTooLong) {
    return Reject(record, "longer than " + std::to_string(kMaxLineBytes) + " bytes", out);
  }
  if (record.skipped == Skip::kUnheld) return Reject(record, "too long to hold in memory", out);
  if (IsBlank(record.text)) return true;
  if (!Decode(record)) {
    // In CSV a CR may stand inside quotes; a CR-only file fails at its
    // header there.
    const bool hint = format_ == Format::kJsonLines;
    return Reject(record, hint ? WithLineEndHint(why_, record.text) : why_, out);
  }
  const bool solved = SolveRow(equation_.texts, fields_, failure_);
  writer_.Solved(out, fields_, solved ? nullptr : &failure_);
  return true;
}

}  // namespace cubic::batch
