// Reading a number from a field the way every solver routine does.
#pragma once

#include <string_view>

#include "solver/equation_fields.h"
#include "solver/parse_number.h"

namespace cubic {

// ParseNumber of the field's text, stored as a double (which overflows for a
// number beyond the double range). Throws EConvertError or EOverflow.
double ReadStored(const EquationFields& fields, Field field);

// The four coefficients, parsed and stored in the order A, B, C, D.
struct Coefficients {
  double a, b, c, d;
};
Coefficients ReadCoefficients(const EquationFields& fields);

}  // namespace cubic
