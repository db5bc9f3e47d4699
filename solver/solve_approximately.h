// The approximate method: one real root by bracketing and bisection.
#pragma once

#include "solver/equation_fields.h"
#include "solver/read_field.h"

namespace cubic {

// Reads A, B, C and D (A != 0), grows the symmetric bracket [-R, R] from
// R = 1 by doubling until f changes sign across it, takes -R or R when f is
// exactly 0 there, and otherwise halves the bracket n = round(ln(2R/1e-15)/ln 2)
// times (stopping early at an exact zero of f). Writes the root into the
// approximate x1, then runs SolveRemainingQuadratic for x2 and x3.
// Example: 1, 0, 0, -1000 brackets at R = 16 and meets the exact root 10 at
// the fourth midpoint: approximate x1 "10".
// Throws the failures of ParseNumber and Store; f overflowing the double
// range (|D| near the largest double, say) raises EOverflow.
void SolveApproximately(EquationFields& fields);

// The same on the coefficients as read from A, B, C and D in this request,
// whose start cleared the floating-point flags (see ClearFloatingPointFlags).
void SolveApproximately(EquationFields& fields, const Coefficients& k);

}  // namespace cubic
