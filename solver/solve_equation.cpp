#include "solver/solve_equation.h"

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

std::unique_ptr<Exception> CoefficientReadFailure(const EquationFields& fields) {
  for (const Field coefficient : {Field::kA, Field::kB, Field::kC, Field::kD}) {
    const std::string_view text = fields.Text(coefficient);
    double value = 0;
    switch (TryReadStored(text, value)) {
      case ReadOutcome::kStored:
        break;
      case ReadOutcome::kNotANumber:
        return std::make_unique<EConvertError>(text);
      case ReadOutcome::kOverflow:
        return std::make_unique<EOverflow>();
    }
  }
  return nullptr;
}

}  // namespace cubic
