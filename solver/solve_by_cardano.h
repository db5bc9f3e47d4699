// Cardano's formula for A*x^3 + B*x^2 + C*x + D = 0 with A != 0.
#pragma once

#include "solver/equation_fields.h"
#include "solver/read_field.h"

namespace cubic {

// Reads A, B, C and D, reduces the cubic by x = y - B/(3A) to
// y^3 + p*y + q = 0, writes p, q and the discriminant q^2/4 + p^3/27 into
// their fields, then the three roots into Cardano's x1, x2 and x3: three real roots by
// the trigonometric form (discriminant < 0), one real root and a complex pair
// "re + i * im" / "re - i * im" (> 0), or a multiple root (= 0).
// Example: 1, 0, 0, -1 gives p "0", q "-1", "0,25"; x1 "1",
// x2 "-0,5 + i * 0,866025403784439", x3 "-0,5 - i * 0,866025403784439".
// Throws the failures of ParseNumber and Store; fields written before a
// failure keep their texts.
void SolveByCardano(EquationFields& fields);

// The same on the coefficients as read from A, B, C and D in this request,
// whose start cleared the floating-point flags (see ClearFloatingPointFlags).
void SolveByCardano(EquationFields& fields, const Coefficients& k);

}  // namespace cubic
