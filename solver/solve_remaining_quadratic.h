// The other two roots of the approximate method.
#pragma once

#include "solver/equation_fields.h"
#include "solver/read_field.h"

namespace cubic {

// Reads A, B, C, the text of D (for its failure only) and the root r as
// the approximate x1 shows it, divides the cubic by (x - r) and solves the quotient
// a*x^2 + (a*r + b)*x + ((b*r + c) + (a*r)*r) = 0 into the approximate x2 and x3:
// two real roots, or "re + i * im" / "re - i * im" when its discriminant is
// <= 0 (a double root shows as "1 + i * 0"); im has the sign of a.
// Example: 1, -6, 11, -6 with root "1" gives x2 "3", x3 "2".
void SolveRemainingQuadratic(EquationFields& fields);

// The same on the coefficients as read from A, B, C and D in this request
// (so D has read already), whose start cleared the floating-point flags (see
// ClearFloatingPointFlags); only the approximate x1 is read.
void SolveRemainingQuadratic(EquationFields& fields, const Coefficients& k);

}  // namespace cubic
