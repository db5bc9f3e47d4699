#include "tools/record_answer.h"

#include <new>

#include "tools/equation_line.h"
#include "tools/solve_row.h"
#include "tools/text_check.h"

namespace cubic::batch {
namespace {

constexpr std::size_t kLongText = 64 * 1024;

}  // namespace

bool RecordAnswerer::Reject(const Record& record, std::string_view reason, std::string& out) {
  writer_.Rejected(out, "line " + std::to_string(record.number) + ": " + std::string(reason));
  return false;
}

bool RecordAnswerer::Decode(const Record& record) {
  if (format_ == InputFormat::kJsonLines) {
    return ReadEquationLine(record.text, coefficients_, why_);
  }
  if (const auto fault = FindTextFault(record.text)) {
    why_ = DescribeTextFault(*fault);
    return false;
  }
  return ReadCsvEquation(record.text, layout_.columns, layout_.field_count, coefficients_, why_);
}

bool RecordAnswerer::Answer(const Record& record, std::string& out) {
  if (record.too_long) {
    return Reject(record, "longer than " + std::to_string(kMaxLineBytes) + " bytes", out);
  }
  if (record.unheld) return Reject(record, "too long to hold in memory", out);
  if (IsBlank(record.text)) return true;
  const std::size_t start = out.size();
  try {
    if (!Decode(record)) {
      // In CSV a CR may stand inside quotes; a CR-only file fails at its
      // header there.
      const bool hint = format_ == InputFormat::kJsonLines;
      return Reject(record, hint ? WithLineEndHint(why_, record.text) : why_, out);
    }
    const bool solved = SolveRow(coefficients_, fields_, failure_);
    // The fields hold copies now; a long text's storage is given back before
    // its row takes more.
    for (std::string& text : coefficients_) {
      if (text.capacity() > kLongText) text = std::string();
    }
    writer_.Solved(out, fields_, solved ? nullptr : &failure_);
    return true;
  } catch (const std::bad_alloc&) {
    // Give back what this record took, then say so in its row.
    out.resize(start);
    coefficients_ = CoefficientTexts();
    fields_ = FieldTexts();
    failure_ = Failure();
    why_ = std::string();
    return Reject(record, "too long to hold in memory", out);
  }
}

}  // namespace cubic::batch
