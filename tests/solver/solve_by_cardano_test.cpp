/*
 * Checks the p, q, discriminant and three roots that SolveByCardano writes, first against fixed
 * texts and then against cubics built from known integer roots. Coefficients go in and results
 * come out as texts of one FieldTexts object, both in the current separator, so a SeparatorScope
 * has to be open from filling the fields to reading them. Result fields start as kUntouched, which
 * lets the tests see what a run left alone and how far a failing run got.
 */
#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "equation_case.h"
#include "separator_scope.h"
#include "solver/parse_number.h"
#include "solver/solve_by_cardano.h"

namespace cubic {
namespace {

struct CardanoCase {
  const char* name;
  Coefficients4 k;
  // p and q belong to y^3 + p y + q = 0, reached by x = y - b/(3a). For x^3 - 6x^2 + 11x - 6 the
  // shift is 2, p = 11 - 12 = -1 and q = 0.
  const char* p;
  const char* q;
  // (q/2)^2 + (p/3)^3. For x^3 - 7x + 6 that is 9 - 343/27 = -3.7037. A positive value gives one
  // real root and a complex pair, zero or a negative one three real roots.
  const char* discriminant;
  // With a discriminant of zero or more this is u + v - b/(3a), where u and v are the cube roots
  // of -q/2 +- sqrt(discriminant). For 2x^3 + 16, q = 8 and the discriminant is 16, so u = 0, v =
  // -2 and x1 = -2.
  const char* x1;
  const char* x2;
  const char* x3;
};

// Three real roots come in the order of their angles phi/3, phi/3 + 2pi/3 and phi/3 + 4pi/3, not
// by size. For x^3 - 7x + 6, phi is about 2.57 and the factor 2 sqrt(7/3) about 3.06, which gives
// 2, -3, 1.
const CardanoCase kCardano[] = {
    {"one real root and a complex pair",
     {"1", "0", "0", "-1"},
     "0",
     "-1",
     "0,25",
     "1",
     "-0,5 + i * 0,866025403784439",
     "-0,5 - i * 0,866025403784439"},
    {"double root, q > 0 gives u = -1", {"1", "0", "-3", "2"}, "-3", "2", "0", "-2", "1", "1"},
    {"triple root", {"1", "-3", "3", "-1"}, "0", "0", "0", "1", "1", "1"},
    {"all zero: x2 and x3 are negative zeros", {"1", "0", "0", "0"}, "0", "0", "0", "0", "0", "0"},
    {"three real roots, q = 0: phi = pi/2 and x3 = -b/a/3",
     {"1", "-6", "11", "-6"},
     "-1",
     "0",
     "-0,037037037037037",
     "3",
     "1",
     "2"},
    {"three real roots, q > 0 adds pi",
     {"1", "0", "-7", "6"},
     "-7",
     "6",
     "-3,7037037037037",
     "2",
     "-3",
     "1"},
    {"three real roots, q < 0",
     {"1", "0", "-7", "-6"},
     "-7",
     "-6",
     "-3,7037037037037",
     "3",
     "-2",
     "-1"},
    {"T1 exactly zero: u = 0 without a logarithm",
     {"2", "0", "0", "16"},
     "0",
     "8",
     "16",
     "-2",
     "1 + i * 1,73205080756888",
     "1 - i * 1,73205080756888"},
    {"negative leading coefficient",
     {"-1", "0", "0", "1"},
     "0",
     "-1",
     "0,25",
     "1",
     "-0,5 + i * 0,866025403784439",
     "-0,5 - i * 0,866025403784439"},
    {"shift by b/3a with a complex pair",
     {"1", "1", "1", "1"},
     "0,666666666666667",
     "0,740740740740741",
     "0,148148148148148",
     "-1",
     // The roots are -1 and +-i. The real part of the pair is machine-made:
     // recorded from the solver's own output, not worked out by hand. It is
     // the rounding left over from storing p, q, the discriminant and both
     // cube roots as doubles, which cancels exactly in x1 but not in
     // -(u + v)/2 - B/(3A); the pair's imaginary part is exactly 1.
     "-3,23905399030044E-17 + i * 1",
     "-3,23905399030044E-17 - i * 1"},
};

class CardanoExamples : public testing::TestWithParam<char> {};

TEST_P(CardanoExamples, WritesPQDiscriminantAndRoots) {
  const char separator = GetParam();
  SeparatorScope scope(separator);
  for (const CardanoCase& c : kCardano) {
    const Coefficients4 k{c.k.a, c.k.b, c.k.c, c.k.d};
    FieldTexts fields = FieldsFor(k);
    ASSERT_EQ(RunCatching([&] { SolveByCardano(fields); }), "") << c.name;
    const auto s = [&](const char* text) { return WithSeparator(text, separator); };
    EXPECT_EQ(fields.View(Field::kP), s(c.p)) << c.name;
    EXPECT_EQ(fields.View(Field::kQ), s(c.q)) << c.name;
    EXPECT_EQ(fields.View(Field::kDiscriminant), s(c.discriminant)) << c.name;
    EXPECT_EQ(fields.View(Field::kCardanoX1), s(c.x1)) << c.name;
    EXPECT_EQ(fields.View(Field::kCardanoX2), s(c.x2)) << c.name;
    EXPECT_EQ(fields.View(Field::kCardanoX3), s(c.x3)) << c.name;
    for (Field untouched : {Field::kApproxX1, Field::kApproxX2, Field::kApproxX3}) {
      EXPECT_EQ(fields.View(untouched), kUntouched) << c.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CommaAndPoint, CardanoExamples, testing::Values(',', '.'));

struct CardanoFailure {
  const char* name;
  Coefficients4 k;
  const char* failure;
  // It is 0 even where only the discriminant overflows: with D = -1E200, q fits a double but
  // (q/2)^2 = 2.5E399 does not, and p and q are still not shown.
  int fields_written;  // p, q, ... in the order of kResultFields
};

TEST(CardanoFailures, EndTheRoutineWhereTheyHappen) {
  SeparatorScope scope(',');
  const CardanoFailure cases[] = {
      {"tiny a: p overflows at its store",
       {"1E-200", "1", "0", "0"},
       "EOverflow: Floating point overflow",
       0},
      {"empty B", {"1", "", "0", "0"}, "EConvertError: '' is not a valid floating point value", 0},
      {"D invalid: parsed before anything is written",
       {"1", "0", "0", "x"},
       "EConvertError: 'x' is not a valid floating point value",
       0},
      {"D beyond the double range",
       {"1", "0", "0", "1E309"},
       "EOverflow: Floating point overflow",
       0},
      {"discriminant overflows: q is fine",
       {"1", "0", "0", "-1E200"},
       "EOverflow: Floating point overflow",
       0},
  };
  for (const CardanoFailure& c : cases) {
    FieldTexts fields = FieldsFor(c.k);
    EXPECT_EQ(RunCatching([&] { SolveByCardano(fields); }), c.failure) << c.name;
    int written = 0;
    for (Field field : kResultFields) written += fields.View(field) != kUntouched;
    EXPECT_EQ(written, c.fields_written) << c.name;
  }
}

// Independent check: every real root shown must nearly satisfy the cubic,
// for cubics built from known integer roots.
TEST(CardanoResiduals, RealRootsSolveTheCubic) {
  SeparatorScope scope('.');
  std::mt19937 random(3);
  std::uniform_int_distribution<int> root(-20, 20);
  std::uniform_int_distribution<int> scale(1, 9);
  for (int i = 0; i < 2000; ++i) {
    const double r1 = root(random), r2 = root(random), r3 = root(random);
    const double a = scale(random) * (random() % 2 ? 1 : -1);
    // The expanded form of a(x - r1)(x - r2)(x - r3): a = 2 with the roots 1, 2, 3 gives b = -12,
    // c = 22, d = -12.
    const double b = -a * (r1 + r2 + r3), c = a * (r1 * r2 + r1 * r3 + r2 * r3),
                 d = -a * r1 * r2 * r3;
    // Integer texts: std::to_string of a double would follow the C locale.
    const auto text = [](double v) { return std::to_string(static_cast<long long>(v)); };
    // All four are whole numbers of at most 72000 in magnitude, so the cast loses nothing, and it
    // turns a -0.0 from a zero sum into "0". The array must outlive the FieldsFor call, which is
    // given pointers into these strings.
    const std::string ks[] = {text(a), text(b), text(c), text(d)};
    FieldTexts fields = FieldsFor({ks[0].c_str(), ks[1].c_str(), ks[2].c_str(), ks[3].c_str()});
    ASSERT_EQ(RunCatching([&] { SolveByCardano(fields); }), "");
    for (Field field : {Field::kCardanoX1, Field::kCardanoX2, Field::kCardanoX3}) {
      const std::string& text = fields.View(field);
      if (text.find('i') != std::string::npos) continue;  // a complex text near a multiple root
      const double x = static_cast<double>(ParseNumber(text));
      const double nearest = std::round(x);
      // Matched against any of the three, as the solver's order of roots is not that of r1, r2,
      // r3.
      EXPECT_TRUE(nearest == r1 || nearest == r2 || nearest == r3) << text;
      // Much looser than 15 digits, because near a double root an error e in the cubic moves the
      // root by about sqrt(e), and near a triple one by about cbrt(e).
      EXPECT_NEAR(x, nearest, 1e-4) << ks[0] << " " << ks[1] << " " << ks[2] << " " << ks[3];
    }
  }
}

}  // namespace
}  // namespace cubic
