// Cardano's formula and the approximate method on random real cubics: the
// roots both methods show satisfy the equation, and each root of the
// approximate method lies next to one of Cardano's.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "separator_scope.h"
#include "solver/extended.h"
#include "solver/field_names.h"
#include "solver/parse_number.h"
#include "solver/solve_equation.h"

namespace cubic {
namespace {

using Complex = std::complex<long double>;

struct Cubic {
  double a, b, c, d;

  Complex operator()(Complex z) const {
    return ((Complex(a) * z + Complex(b)) * z + Complex(c)) * z + Complex(d);
  }
  Complex Slope(Complex z) const {
    return (Complex(3.0L * a) * z + Complex(2.0L * b)) * z + Complex(c);
  }
};

// A root as its field shows it: "x", "re + i * im" or "re - i * im".
Complex ParseRoot(const std::string& text) {
  for (const std::string_view connector : {" + i * ", " - i * "}) {
    const std::size_t at = text.find(connector);
    if (at == std::string::npos) continue;
    const long double re = ParseNumber(text.substr(0, at));
    const long double im = ParseNumber(text.substr(at + connector.size()));
    return {re, connector[1] == '+' ? im : -im};
  }
  return ParseNumber(text);
}

// A number with a random sign, a random mantissa in [1, 10) and a decimal
// exponent in [-kSpread, kSpread]: coefficients of one cubic may lie up to
// 10^(2 kSpread + 1) apart.
constexpr int kSpread = 6;
double RandomCoefficient(std::mt19937_64& random) {
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::uniform_int_distribution<int> exponent(-kSpread, kSpread);
  const double magnitude = mantissa(random) * std::pow(10.0, exponent(random));
  return random() % 2 == 0 ? magnitude : -magnitude;
}

// The shortest text that reads back to the same double, with ".": not the C
// library's, which would follow the locale.
std::string Text(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// The bounds. Let R be the largest magnitude among the roots shown, and
// S(r) = 3|A|r^2 + 2|B|r + |C| the bound of |f'| on the disc of radius r. A
// shown root z~ lies within dz of an exact root, so |f(z~)| <= dz S(R + dz)
// by the mean value theorem along the segment between them. What makes up
// dz:
//   - the text: 15 significant digits round the real and the imaginary part
//     each by at most 5e-15 of their own magnitude, together <= 1e-14 R;
//   - the arithmetic: roots are sums such as u + v - B/(3A) of terms up to
//     about 2R, each rounded to double once or a few times (2^-53 = 1.1e-16
//     each): <= 1e-15 R; the approximate method divides the cubic by its
//     real root, which passes the same relative error on to the other two;
//   - the bisection stops at a width of 1e-15, which may be absolute;
//   - Cardano's cube roots: u and v are cube roots of -q/2 +- sqrt(delta),
//     whose parts carry rounding errors up to 2^-53 (|q|/2 + sqrt|delta|)
//     (q and delta are stored doubles). When the two parts nearly cancel,
//     the cube root turns that error e into one of up to 2^(2/3) cbrt(e),
//     as the cube root is Hoelder continuous with exponent 1/3; u + v
//     carries two such errors.
// So dz <= 1.2e-14 R + 1e-15 + 2 * 1.6 cbrt(2^-53 (|q|/2 + sqrt|delta|)),
// the last term for Cardano's roots only, and the residual bound is dz
// S(R + dz), doubled for the second-order terms.
long double ResidualBound(const Cubic& f, long double largest_root, long double cube_root_error) {
  const long double dz = 1.2e-14L * largest_root + 1e-15L + cube_root_error;
  const long double r = largest_root + dz;
  const long double slope = (3 * std::fabs(f.a) * r + 2 * std::fabs(f.b)) * r + std::fabs(f.c);
  return 2 * dz * slope;
}

long double CardanoCubeRootError(long double q, long double delta) {
  return 2 * 1.6L * std::cbrt(0x1p-53L * (std::fabs(q) / 2 + std::sqrt(std::fabs(delta))));
}

// Two shown approximations of the same exact root of multiplicity m lie
// within m times their Newton steps |f/f'| of it, to first order (m <= 3),
// plus what their texts round.
long double AgreementBound(const Cubic& f, Complex z, Complex w, long double largest_root) {
  const auto newton_step = [&](Complex x) { return std::abs(f(x) / f.Slope(x)); };
  return 3 * (newton_step(z) + newton_step(w)) + 2e-14L * largest_root;
}

TEST(RootAgreement, RandomCubicsFarApartInMagnitude) {
  SeparatorScope scope('.');
  std::mt19937_64 random(20261215);  // fixed: every run checks the same cubics
  for (int i = 0; i < 50000; ++i) {
    const Cubic f{RandomCoefficient(random), RandomCoefficient(random), RandomCoefficient(random),
                  RandomCoefficient(random)};
    FieldTexts fields;
    fields.SetText(Field::kA, Text(f.a));
    fields.SetText(Field::kB, Text(f.b));
    fields.SetText(Field::kC, Text(f.c));
    fields.SetText(Field::kD, Text(f.d));
    SolveEquation(fields);

    std::vector<Complex> cardano, approximate;
    for (const Field field : {Field::kCardanoX1, Field::kCardanoX2, Field::kCardanoX3}) {
      cardano.push_back(ParseRoot(fields.View(field)));
    }
    for (const Field field : {Field::kApproxX1, Field::kApproxX2, Field::kApproxX3}) {
      approximate.push_back(ParseRoot(fields.View(field)));
    }
    long double largest = 0;
    for (const Complex& z : cardano) largest = std::max(largest, std::abs(z));
    for (const Complex& z : approximate) largest = std::max(largest, std::abs(z));

    const std::string equation = "A = " + Text(f.a) + ", B = " + Text(f.b) + ", C = " + Text(f.c) +
                                 ", D = " + Text(f.d) + ": ";
    const long double cube_root_error = CardanoCubeRootError(
        ParseNumber(fields.View(Field::kQ)), ParseNumber(fields.View(Field::kDiscriminant)));
    for (const Field field : {Field::kCardanoX1, Field::kCardanoX2, Field::kCardanoX3,
                              Field::kApproxX1, Field::kApproxX2, Field::kApproxX3}) {
      const Complex z = ParseRoot(fields.View(field));
      const bool cardano =
          field == Field::kCardanoX1 || field == Field::kCardanoX2 || field == Field::kCardanoX3;
      ASSERT_LE(std::abs(f(z)), ResidualBound(f, largest, cardano ? cube_root_error : 0))
          << equation << NamesOf(field).column << " = " << fields.View(field);
    }
    for (const Complex& z : approximate) {
      const auto nearest =
          std::min_element(cardano.begin(), cardano.end(),
                           [&](Complex x, Complex y) { return std::abs(x - z) < std::abs(y - z); });
      ASSERT_LE(std::abs(*nearest - z), AgreementBound(f, z, *nearest, largest))
          << equation << "approximate root " << z << ", nearest of Cardano's " << *nearest;
    }
  }
}

}  // namespace
}  // namespace cubic
