#include "solver/solve_equation.h"

#include <array>

#include "solver/extended.h"
#include "solver/read_field.h"
#include "solver/solve_approximately.h"
#include "solver/solve_by_cardano.h"
#include "solver/solve_lower_degree.h"

namespace cubic {

namespace {

// The dispatch of a request whose flags are cleared.
void SolveWithFlagsCleared(double a, EquationFields& fields) {
  if (a == 0) {
    SolveLowerDegree(fields);
    return;
  }
  // The texts do not change while the request runs and reading is pure, so
  // the coefficients are read once for both methods.
  Coefficients k;
  k.a = a;
  k.b = ReadStored(fields, Field::kB);
  k.c = ReadStored(fields, Field::kC);
  k.d = ReadStored(fields, Field::kD);
  SolveByCardano(fields, k);
  SolveApproximately(fields, k);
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

void SolveReadCoefficients(const Coefficients& k, EquationFields& fields) {
  // Reading raises no flag that a solver routine looks at, so clearing the
  // flags after it leaves the state SolveEquation solves in.
  ClearFloatingPointFlags();
  if (k.a == 0) {
    SolveLowerDegree(fields);
    return;
  }
  SolveByCardano(fields, k);
  SolveApproximately(fields, k);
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
