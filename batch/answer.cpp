#include "batch/answer.h"

#include <algorithm>

#include "solver/decimal_separator.h"
#include "solver/failures.h"
#include "solver/parse_number.h"
#include "solver/solve_equation.h"

namespace cubic::batch {
namespace {

constexpr std::string_view kConvertErrorClass = "EConvertError";

// Moves the coefficient texts into A, B, C and D (swapped, so that their
// storage is reused), empties the results and solves; false with the
// failure in `failure`. Out of line: the unwinder reads the table of the
// catching function, which, inlined, slows every record's answer.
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
  // Many equations fail on their coefficients alone: telling that without a
  // throw, which costs more than a solution, keeps such files fast.
  Coefficients read{};
  if (const auto failure_on_reading = CoefficientReadFailure(fields, &read))
    return keep(*failure_on_reading);
  // Besides the window's guard, the one place that catches solver failures.
  try {
    SolveReadCoefficients(read, fields);
    return true;
  } catch (const Exception& error) {
    return keep(error);
  }
}

// True when the coefficients that are no numbers all read as numbers with
// the other decimal separator, as a file written for another locale has it.
bool ReadsWithOtherSeparator(const FieldTexts& fields) {
  const char separator = LocaleDecimalSeparator();
  const char other = OtherDecimalSeparator();
  const auto coefficient = [&fields](std::size_t i) -> const std::string& {
    return fields.View(static_cast<Field>(i));
  };
  bool any = false;
  for (std::size_t i = 0; i < kCoefficientColumns.size() && !any; ++i) {
    any = coefficient(i).find(other) != std::string::npos;
  }
  for (std::size_t i = 0; i < kCoefficientColumns.size() && any; ++i) {
    std::string text = coefficient(i);
    std::replace(text.begin(), text.end(), other, separator);
    any = IsNumberText(text);
  }
  return any;
}

// The row shows a number as it was written, and null as an empty text.
void ShowAsWritten(const std::array<std::string_view, 4>& written, FieldTexts& fields) {
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (!written[i].empty()) {
      fields.Held(static_cast<Field>(i)).assign(written[i] == "null" ? "" : written[i]);
    }
  }
}

}  // namespace

char OtherDecimalSeparator() { return LocaleDecimalSeparator() == ',' ? '.' : ','; }

// Out of line, with every text a rejection builds: the common record pays
// for none of it.
[[gnu::noinline, gnu::cold]] void RecordAnswerer::Reject(const Record& record,
                                                         std::string_view reason, std::string& out,
                                                         Counts& counts) {
  std::string why(reason);
  if (record.skipped == Skip::kTooLong) {
    why = "longer than " + std::to_string(kMaxRecordBytes) + " bytes";
  } else if (record.skipped == Skip::kUnheld) {
    why = "too long to hold in memory";
  } else if (format_ == Format::kJsonLines) {
    // (In CSV a CR may stand inside quotes; a CR-only file fails at its header.)
    why = WithLineEndHint(why, record.text);
  }
  writer_.Rejected(out, "line " + std::to_string(record.number) + ": " + why);
  ++counts.rejected;
}

void RecordAnswerer::Answer(const Record& record, std::string& out, Counts& counts) {
  if (record.skipped != Skip::kNone) return Reject(record, {}, out, counts);
  if (IsBlank(record.text)) return;
  Echo echo;
  CoefficientTexts* texts = &csv_.texts;
  if (format_ == Format::kJsonLines) {
    if (!ReadEquationLine(record.text, line_, why_)) return Reject(record, why_, out, counts);
    echo.members = line_.others;
    texts = &line_.texts;
    const auto& written = line_.written;
    if ((written[0].size() | written[1].size() | written[2].size() | written[3].size()) != 0) {
      echo.written = &written;
      // A JSON number is written with ".", and read as the same number
      // typed with the separator in force; a string is read as it is.
      for (std::size_t i = 0; i < texts->size(); ++i) {
        if (written[i].empty()) continue;
        std::replace((*texts)[i].begin(), (*texts)[i].end(), '.', LocaleDecimalSeparator());
      }
    }
  } else {
    const CsvRead read = ReadCsvEquation(record.text, layout_, csv_, why_);
    if (read == CsvRead::kBlank) return;
    if (read == CsvRead::kFault) return Reject(record, why_, out, counts);
    echo.columns = &csv_.others;
  }
  const bool solved = SolveRow(*texts, fields_, failure_);
  if (echo.written != nullptr) ShowAsWritten(*echo.written, fields_);
  writer_.Solved(out, echo, fields_, solved ? nullptr : &failure_);
  if (!solved && failure_.class_name == kConvertErrorClass && ReadsWithOtherSeparator(fields_)) {
    ++counts.other_separator;
  }
}

}  // namespace cubic::batch
