/*
 * Divides the cubic by (x - r) and writes the two roots of the quotient. Since r comes from the
 * text of the approximate x1, that field must be written first, and its rounding carries into x2
 * and x3.
 */
#include "solver/solve_remaining_quadratic.h"

#include "solver/extended.h"
#include "solver/format_number.h"
#include "solver/parse_number.h"
#include "solver/read_field.h"

namespace cubic {

void SolveRemainingQuadratic(EquationFields& fields) {
  ClearFloatingPointFlags();
  Coefficients k;
  k.a = ReadStored(fields, Field::kA);
  k.b = ReadStored(fields, Field::kB);
  k.c = ReadStored(fields, Field::kC);
  // Parsed but not stored, so "1E400" passes here although ReadStored would raise EOverflow for
  // it.
  ParseNumber(fields.Text(Field::kD));  // its value is not needed, only its validity
  SolveRemainingQuadratic(fields, k);
}

void SolveRemainingQuadratic(EquationFields& fields, const Coefficients& k) {
  const double a = k.a;
  const double b = k.b;
  const double c = k.c;
  const double r = ReadStored(fields, Field::kApproxX1);

  // The quotient a*x^2 + E*x + G and its discriminant, kept in extended.
  const auto E = [&] { return Extended{a} * r + b; };
  const auto G = [&] { return (Extended{b} * r + c) + (Extended{a} * r) * r; };
  const Extended delta = E() * E() - (4 * Extended{a}) * G();
  const Extended minus_b_minus_ar = -Extended{b} - Extended{a} * r;

  if (delta > 0) {
    const double x2 = Store((SquareRoot(delta) + minus_b_minus_ar) / 2 / a);
    fields.SetText(Field::kApproxX2, FormatNumber(x2));
    const double x3 = Store((minus_b_minus_ar - SquareRoot(delta)) / 2 / a);
    fields.SetText(Field::kApproxX3, FormatNumber(x3));
  } else {
    const double re = Store(minus_b_minus_ar / 2 / a);
    // The radicand is -delta, not negative in this branch. For 1, 0, 0, -1 with r = 1: E = 1, G =
    // 1, delta = -3, so re = -0.5 and im = SquareRoot(3) / 2.
    const double im = Store(SquareRoot(-(E() * E()) + (4 * Extended{a}) * G()) / 2 / a);
    const ConjugateTexts pair = FormatConjugates(re, {" + i * ", " - i * "}, im);
    fields.SetText(Field::kApproxX2, pair.plus);
    fields.SetText(Field::kApproxX3, pair.minus);
  }
}

}  // namespace cubic
