// The solve request behind Enter in D and the compute button.
#pragma once

#include <memory>

#include "solver/equation_fields.h"
#include "solver/failures.h"
#include "solver/read_field.h"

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

// SolveEquation for coefficients that CoefficientReadFailure has just read
// from `fields`: the same writes and failures, without parsing the four
// texts a second time.
void SolveReadCoefficients(const Coefficients& k, EquationFields& fields);

}  // namespace cubic
