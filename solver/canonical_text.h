// Correctly rounded extended values of texts the program writes itself.
#pragma once

#include "solver/extended.h"

namespace cubic {

// The extended value nearest to a number written as ASCII digits, an "e" and
// a signed decimal exponent ("123e-5"), or infinity beyond the extended
// range. Leaves no floating-point flag raised. Only for such canonical texts:
// they hold no decimal point, so the C library's locale cannot change them.
Extended ExtendedFromCanonicalText(const char* digits_e_exponent);

}  // namespace cubic
