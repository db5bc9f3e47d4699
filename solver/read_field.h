// Reading a number from a field the way every solver routine does.
#pragma once

#include <string_view>

#include "solver/equation_fields.h"

namespace cubic {

// How reading a number can end.
enum class ReadOutcome {
  kStored,      // the value, stored as a double
  kNotANumber,  // the text is no number: EConvertError
  kOverflow,    // the value lies beyond the double range: EOverflow
};

// ParseNumber of a text, stored as a double, with the failure told instead of
// thrown. Leaves no floating-point flag raised on a failure.
ReadOutcome TryReadStored(std::string_view text, double& value);

// ParseNumber of the field's text, stored as a double (which overflows for a
// number beyond the double range). Throws EConvertError or EOverflow.
double ReadStored(const EquationFields& fields, Field field);

// The four coefficients, parsed and stored in the order A, B, C, D.
struct Coefficients {
  double a, b, c, d;
};
Coefficients ReadCoefficients(const EquationFields& fields);

}  // namespace cubic
