#include "solver/solve_equation.h"

#include <array>

#include "solver/extended.h"
#include "solver/read_field.h"

namespace cubic {

namespace {

void SolveWithFlagsCleared(double a, EquationFields& fields) {
  // The texts do not change while the request runs and reading is pure, so
  // a cubic's coefficients are read once for both methods.
  Coefficients k{a, 0, 0, 0};
  if (a != 0) {
    k = {a, ReadStored(fields, Field::kB), ReadStored(fields, Field::kC),
         ReadStored(fields, Field::kD)};
  }
  SolveRead(k, fields);
}

}  // namespace

void SolveEquation(EquationFields& fields) {
  ClearFloatingPointFlags();
  SolveWithFlagsCleared(ReadStored(fields, Field::kA), fields);
}

void SolveFor(double a, EquationFields& fields) {
  ClearFloatingPointFlags();
  SolveWithFlagsCleared(a, fields);
}

std::unique_ptr<Exception> CoefficientReadFailure(const EquationFields& fields,
                                                  Coefficients* read) {
  std::array<double, 4> values{};  // A, B, C and D, the first four fields
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string_view text = fields.Text(static_cast<Field>(i));
    switch (TryReadStored(text, values[i])) {
      case ReadOutcome::kStored:
        break;
      case ReadOutcome::kNotANumber:
        return std::make_unique<EConvertError>(text);
      case ReadOutcome::kOverflow:
        return std::make_unique<EOverflow>();
    }
  }
  if (read != nullptr) *read = {values[0], values[1], values[2], values[3]};
  return nullptr;
}

}  // namespace cubic
