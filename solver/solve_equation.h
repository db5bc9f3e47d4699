// The solve request behind Enter in D and the compute button.
#pragma once

#include <memory>

#include "solver/equation_fields.h"
#include "solver/extended.h"
#include "solver/failures.h"
#include "solver/read_field.h"
#include "solver/solve_approximately.h"
#include "solver/solve_by_cardano.h"
#include "solver/solve_lower_degree.h"

namespace cubic {

// Parses A. For A = 0 runs SolveLowerDegree; otherwise
// SolveByCardano, then SolveApproximately (which ends with
// SolveRemainingQuadratic). Clears no field: a field the path does not write
// keeps its text. A failure ends the request where it happens; the fields
// written before it keep their new texts.
void SolveEquation(EquationFields& fields);

// The same dispatch for A as the caller has just read it from its field.
void SolveFor(double a, EquationFields& fields);

// The failure SolveEquation would end with while reading the coefficients,
// found without throwing it. Every path reads A, B, C and D (each parsed,
// then stored) in that order before it computes or writes anything, so such a
// failure leaves every field as it was: the first text that is no number
// gives EConvertError, the first value beyond the double range EOverflow.
// Null when all four read, with their values in `read` when it is given;
// the request may still fail later.
std::unique_ptr<Exception> CoefficientReadFailure(const EquationFields& fields,
                                                  Coefficients* read = nullptr);

// The dispatch of a request whose flags are cleared, for its coefficients
// read. SolveLowerDegree reads B, C and D itself.
inline void SolveRead(const Coefficients& k, EquationFields& fields) {
  if (k.a == 0) {
    SolveLowerDegree(fields);
    return;
  }
  SolveByCardano(fields, k);
  SolveApproximately(fields, k);
}

// SolveEquation for coefficients that CoefficientReadFailure has just read
// from `fields`: the same writes and failures, without parsing the four
// texts a second time. Inline, as a failure's throw costs the unwinder more
// with every frame between it and the caller's catch.
inline void SolveReadCoefficients(const Coefficients& k, EquationFields& fields) {
  // Reading raises no flag that a solver routine looks at, so clearing the
  // flags after it leaves the state SolveEquation solves in.
  ClearFloatingPointFlags();
  SolveRead(k, fields);
}

}  // namespace cubic
