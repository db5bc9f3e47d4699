/*
 * Reduces the cubic to p, q and delta, writes those three, then lets the sign of delta pick the
 * routine that computes and writes the roots. Intermediate values stay in Extended until Store
 * narrows them, and a Store that fails ends the solve with the later fields untouched. The
 * divisions rely on a nonzero A.
 */
#include "solver/solve_by_cardano.h"

#include "solver/extended.h"
#include "solver/format_number.h"
#include "solver/read_field.h"

namespace cubic {
namespace {

constexpr Connectors kConnectors = {" + i * ", " - i * "};

// The real cube root as the signed exp(ln|t| / 3), and 0 for t = 0.
double CubeRoot(Extended t) {
  // A logarithm needs a positive argument, so the sign is handled outside it and t = 0 skips both
  // branches.
  double root = 0;
  if (t > 0) root = Store(Exp(Ln(t) / 3));
  if (t < 0) root = Store(-Exp(Ln(-t) / 3));
  return root;
}

void ThreeRealRoots(EquationFields& fields, double a, double b, double p, double q, double delta) {
  double phi = 0;
  // The quotient is positive for q < 0 and negative for q > 0, where adding pi puts phi between
  // pi/2 and pi. With p = -3, q = 1, delta = -0.75 the arctangent is -pi/3 and phi is 2*pi/3.
  if (q < 0) phi = Store(ArcTan((SquareRoot(-Extended{delta}) * -2) / q));
  if (q > 0) phi = Store(ArcTan((SquareRoot(-Extended{delta}) * -2) / q) + kPi);
  if (q == 0) phi = kHalfPiDouble;

  // The product with the cosine comes first, then the shift (b/a)/3; both
  // factors are the same for the three roots, so they are formed once.
  const Extended m = SquareRoot(-Extended{p} / 3) * 2;
  const Extended shift = (Extended{b} / a) / 3;
  const auto root = [&](Extended angle) { return Store(Cosine(angle / 3) * m - shift); };
  const double x1 = root(Extended{phi});
  const double x2 = root(kTwoPi + phi);
  double x3 = root(kFourPi + phi);
  // The angle is 3*pi/2 here, and its cosine may round to a small residue instead of 0; the shift
  // alone avoids that. For 1, -6, 11, -6 it gives 6/3 = 2.
  if (q == 0) x3 = Store((-Extended{b} / a) / 3);

  fields.SetText(Field::kCardanoX1, FormatNumber(x1));
  fields.SetText(Field::kCardanoX2, FormatNumber(x2));
  fields.SetText(Field::kCardanoX3, FormatNumber(x3));
}

void OneRealRootAndComplexPair(EquationFields& fields, double a, double b, double q, double delta) {
  const Extended root_of_delta = SquareRoot(Extended{delta});
  const double u = CubeRoot(root_of_delta + -Extended{q} / 2);
  const double v = CubeRoot(-Extended{q} / 2 - root_of_delta);
  const Extended shift = (Extended{b} / a) / 3;
  const double x1 = Store((Extended{u} + v) - shift);
  const double re = Store(-(Extended{u} + v) / 2 - shift);
  const double im = Store((SquareRoot(3) * (Extended{u} - v)) / 2);

  fields.SetText(Field::kCardanoX1, FormatNumber(x1));
  const ConjugateTexts pair = FormatConjugates(re, kConnectors, im);
  fields.SetText(Field::kCardanoX2, pair.plus);
  fields.SetText(Field::kCardanoX3, pair.minus);
}

void MultipleRoot(EquationFields& fields, double a, double b, double q) {
  double u = 0;
  // u is the cube root of -q/2, and stays 0 for a triple root. For 1, -3, 0, 4: q = 2, u = -1,
  // shift = -1, so x1 = -1 and the double root is 2.
  if (q < 0) u = Store(Exp(Ln(-Extended{q} / 2) / 3));
  if (q > 0) u = Store(-Exp(Ln(-(-Extended{q} / 2)) / 3));
  const Extended shift = (Extended{b} / a) / 3;
  const double x1 = Store(2 * Extended{u} - shift);
  const double x2 = Store(-Extended{u} - shift);
  const double x3 = Store(-Extended{u} - shift);

  fields.SetText(Field::kCardanoX1, FormatNumber(x1));
  fields.SetText(Field::kCardanoX2, FormatNumber(x2));
  fields.SetText(Field::kCardanoX3, FormatNumber(x3));
}

}  // namespace

void SolveByCardano(EquationFields& fields) {
  ClearFloatingPointFlags();
  SolveByCardano(fields, ReadCoefficients(fields));
}

void SolveByCardano(EquationFields& fields, const Coefficients& k) {
  const auto [a, b, c, d] = k;
  const Extended A = a, B = b, C = c, D = d;

  const Extended L = ((3 * A) * C) - (B * B);
  const double p = Store(L / ((3 * A) * A));
  const Extended H = (((2 * B) * B) * B - ((9 * A) * B) * C) + ((27 * A) * A) * D;
  const double q = Store(H / (((27 * A) * A) * A));
  // q^2/4 + p^3/27 over the common denominator 2916*A^6 (4 * 27^2 = 2916), built from L and H so
  // that the rounding of the stored p and q stays out of the sign.
  const double delta =
      Store(((((L * 4) * L) * L) + H * H) / ((((((2916 * A) * A) * A) * A) * A) * A));

  fields.SetText(Field::kP, FormatNumber(p));
  fields.SetText(Field::kQ, FormatNumber(q));
  fields.SetText(Field::kDiscriminant, FormatNumber(delta));

  if (delta < 0) ThreeRealRoots(fields, a, b, p, q, delta);
  if (delta > 0) OneRealRootAndComplexPair(fields, a, b, q, delta);
  if (delta == 0) MultipleRoot(fields, a, b, q);
}

}  // namespace cubic
