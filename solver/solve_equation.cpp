#include "solver/solve_equation.h"

#include "solver/extended.h"
#include "solver/read_field.h"
#include "solver/solve_approximately.h"
#include "solver/solve_by_cardano.h"
#include "solver/solve_lower_degree.h"

namespace cubic {

void SolveEquation(EquationFields& fields) {
  ClearFloatingPointFlags();
  SolveFor(ReadStored(fields, Field::Edit1), fields);
}

void SolveFor(double a, EquationFields& fields) {
  if (a == 0) {
    SolveLowerDegree(fields);
  } else {
    SolveByCardano(fields);
    SolveApproximately(fields);
  }
}

}  // namespace cubic
