#include "solver/solve_approximately.h"

#include "solver/extended.h"
#include "solver/format_number.h"
#include "solver/read_field.h"
#include "solver/solve_remaining_quadratic.h"

namespace cubic {
namespace {

// Bisection stops when the bracket is this wide (10^-15 to 64 bits).
constexpr Extended kPrecision = 1e-15L;

// f(x) = A*x^3 + B*x^2 + C*x + D on the parsed coefficients, stored as a double.
class CubicValue {
 public:
  explicit CubicValue(const Coefficients& k) : k_(k) {}
  double operator()(double x) const { return Store(Unrounded(x)); }
  // The value before the store; it has the sign of the stored value unless
  // that is 0.
  Extended Unrounded(double x) const {
    const Extended X = x;
    return ((k_.a * X) * X) * X + (k_.b * X) * X + k_.c * X + k_.d;
  }

 private:
  Coefficients k_;
};

// The sign tests compare the product of two values of f with 0. Formed in
// extended precision, the product of two doubles can neither overflow nor
// underflow to zero, so the tests are exactly tests of the two signs, and
// are made that way.
bool SignsAgree(double f1, double f2) { return (f1 < 0 && f2 < 0) || (f1 > 0 && f2 > 0); }

double Bisect(const CubicValue& f, double radius) {
  double lo = -radius;
  double hi = radius;
  // At most 1023 + 51 halvings: R <= 2^1023, since doubling past it would
  // overflow the store of R.
  const Extended halvings = RoundToInteger(Ln((2 * Extended{radius}) / kPrecision) / Ln(2));
  // f(lo) is not 0 (the caller took that root), and lo only ever moves to a
  // midpoint where f has the same sign, so that sign is all the halvings need
  // of it: a midpoint where f agrees becomes lo, one where it differs hi.
  const bool negative_at_lo = f(lo) < 0;
  // The midpoint taken at the end of one halving is the one the next begins with.
  double mid = Store((Extended{lo} + hi) / 2);
  for (long n = static_cast<long>(halvings); n >= 1; --n) {
    const Extended value = f.Unrounded(mid);
    // Stored for its failure and for the exact zero that ends the search;
    // the sign is taken before the store, which keeps the store off the
    // path from one midpoint to the next.
    if (Store(value) == 0) return mid;
    if ((value < 0) == negative_at_lo) {
      lo = mid;
    } else {
      hi = mid;
    }
    mid = Store((Extended{lo} + hi) / 2);
  }
  return mid;
}

}  // namespace

void SolveApproximately(EquationFields& fields) {
  ClearFloatingPointFlags();
  SolveApproximately(fields, ReadCoefficients(fields));
}

void SolveApproximately(EquationFields& fields, const Coefficients& k) {
  const CubicValue f(k);

  // The doubling ends: with A != 0 the cubic term decides the signs of f(R)
  // and f(-R) once R is large enough, or f or R overflows the store first.
  double radius = 1;
  double f_minus = f(-radius);
  while (SignsAgree(f(radius), f_minus)) {
    radius = Store(Extended{radius} * 2);
    f_minus = f(-radius);
  }

  double root;
  if (f(-radius) == 0) {
    root = -radius;
  } else if (f(radius) == 0) {
    root = radius;
  } else {
    root = Bisect(f, radius);
  }
  fields.SetText(Field::kApproxX1, FormatNumber(root));
  SolveRemainingQuadratic(fields, k);
}

}  // namespace cubic
