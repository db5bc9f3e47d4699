// One equation through the solver, as the window would run it, but with the
// failure kept as data instead of shown in a box.
#pragma once

#include <string>

#include "solver/equation_fields.h"
#include "tools/equation_line.h"

namespace cubic::batch {

// How a solve request ended when it failed: the failure's class name and its
// own message text, e.g. {"EConvertError", "'' is not a valid floating point
// value"} (no full stop added).
struct Failure {
  std::string class_name;
  std::string message;
};

// Puts the coefficient texts into A, B, C and D, empties the nine result
// fields (so `fields` is in the state of a fresh FieldTexts, whatever the
// previous equation left) and runs SolveEquation. Returns true when it
// completed; otherwise false with the failure in `failure`, and the fields
// as far as they were written. Reusing the same objects for every equation
// keeps their storage.
bool SolveRow(const CoefficientTexts& coefficients, FieldTexts& fields, Failure& failure);

}  // namespace cubic::batch
