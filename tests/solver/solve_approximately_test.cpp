/*
 * Compares, character for character, the texts that SolveApproximately and SolveRemainingQuadratic
 * write for the roots of a cubic. The first finds one real root by bracketing and bisection; the
 * second reads that root back from the approximate x1 field and solves the quadratic left after
 * dividing it out, so x1 must be filled before it runs. A field that still shows kUntouched was
 * not written, and RunCatching returns an empty string when nothing failed.
 */
#include <gtest/gtest.h>

#include "equation_case.h"
#include "separator_scope.h"
#include "solver/solve_approximately.h"
#include "solver/solve_remaining_quadratic.h"

namespace cubic {
namespace {

struct ApproximateCase {
  const char* name;
  Coefficients4 k;
  const char* x1;
  // The roots of the quotient. For A = -1, D = 1 and the root 1 it is -x^2 - x - 1, so im =
  // sqrt(3) / -2 and the minus stands inside the text.
  const char* x2;
  const char* x3;
};

// The bracket [-R, R] doubles until f changes sign. For x^3 - 1000, f(8) = -488 and f(16) = 3096,
// so bisection of [-16, 16] visits 0, 8, 12 and then 10.
const ApproximateCase kApproximate[] = {
    {"f(1) = 0 ends the bracket at once; quotient with two real roots",
     {"1", "-6", "11", "-6"},
     "1",
     "3",
     "2"},
    {"f(1) = 0, real quotient", {"1", "0", "-3", "2"}, "1", "1", "-2"},
    {"bisection meets the exact root 0 at the first midpoint",
     {"1", "0", "0", "0"},
     "0",
     "0 + i * 0",
     "0 - i * 0"},
    {"complex quotient",
     {"1", "0", "0", "-1"},
     "1",
     "-0,5 + i * 0,866025403784439",
     "-0,5 - i * 0,866025403784439"},
    {"doubling to R = 16, exact root 10 at the fourth midpoint",
     {"1", "0", "0", "-1000"},
     "10",
     "-5 + i * 8,66025403784439",
     "-5 - i * 8,66025403784439"},
    {"f(-1) = 0: root -R without bisection", {"1", "1", "1", "1"}, "-1", "0 + i * 1", "0 - i * 1"},
    {"double root of the quotient shows the complex form",
     {"1", "-3", "3", "-1"},
     "1",
     "1 + i * 0",
     "1 - i * 0"},
    {"im carries the sign of a",
     {"-1", "0", "0", "1"},
     "1",
     "-0,5 + i * -0,866025403784439",
     "-0,5 - i * -0,866025403784439"},
    // re = -r/2 for the root r = 1,25992104989487 as shown, not for the cube
    // root of 2 itself (which would end in ...437).
    {"irrational root, divided out as shown",
     {"1", "0", "0", "-2"},
     "1,25992104989487",
     "-0,629960524947435 + i * 1,09112363597172",
     "-0,629960524947435 - i * 1,09112363597172"},
};

class ApproximateExamples : public testing::TestWithParam<char> {};

TEST_P(ApproximateExamples, WritesTheThreeApproximateRoots) {
  const char separator = GetParam();
  SeparatorScope scope(separator);
  for (const ApproximateCase& c : kApproximate) {
    FieldTexts fields = FieldsFor(c.k);
    ASSERT_EQ(RunCatching([&] { SolveApproximately(fields); }), "") << c.name;
    EXPECT_EQ(fields.View(Field::kApproxX1), WithSeparator(c.x1, separator)) << c.name;
    EXPECT_EQ(fields.View(Field::kApproxX2), WithSeparator(c.x2, separator)) << c.name;
    EXPECT_EQ(fields.View(Field::kApproxX3), WithSeparator(c.x3, separator)) << c.name;
    for (Field field : {Field::kP, Field::kQ, Field::kDiscriminant, Field::kCardanoX1,
                        Field::kCardanoX2, Field::kCardanoX3}) {
      EXPECT_EQ(fields.View(field), kUntouched) << c.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CommaAndPoint, ApproximateExamples, testing::Values(',', '.'));

TEST(RemainingQuadratic, DividesOutTheRootAsShown) {
  SeparatorScope scope(',');
  // The root is read back from the approximate x1, whatever wrote it.
  FieldTexts fields = FieldsFor({"1", "-6", "11", "-6"});
  // Dividing x^3 - 6x^2 + 11x - 6 by x - 3 leaves x^2 - 3x + 2 with the roots 2 and 1.
  fields.SetText(Field::kApproxX1, "3");
  SolveRemainingQuadratic(fields);
  EXPECT_EQ(fields.View(Field::kApproxX2), "2");
  EXPECT_EQ(fields.View(Field::kApproxX3), "1");
  fields.SetText(Field::kD, "nonsense");
  // The first run filled this field; without the mark the last check could not tell whether the
  // failing run wrote to it.
  fields.SetText(Field::kApproxX2, kUntouched);
  EXPECT_EQ(RunCatching([&] { SolveRemainingQuadratic(fields); }),
            "EConvertError: 'nonsense' is not a valid floating point value");
  EXPECT_EQ(fields.View(Field::kApproxX2), kUntouched);
}

TEST(ApproximateFailures, CubicValueOverflowKeepsTheApproximateFields) {
  SeparatorScope scope(',');
  // f(R) ~ 1e200 * R^3 passes the double range before the sign changes near 1e40.
  FieldTexts fields = FieldsFor({"1E200", "1E240", "0", "1"});
  EXPECT_EQ(RunCatching([&] { SolveApproximately(fields); }), "EOverflow: Floating point overflow");
  EXPECT_EQ(fields.View(Field::kApproxX1), kUntouched);
  // |D| near the largest double: f(R) = R^3 + D leaves the double range
  // before R^3 outweighs D.
  fields = FieldsFor({"1", "0", "0", "1,7976931348623E308"});
  // D leaves only about 1.6E294 of room below the largest double, so f(R) overflows long before
  // R^3 could balance D in f(-R).
  EXPECT_EQ(RunCatching([&] { SolveApproximately(fields); }), "EOverflow: Floating point overflow");
  EXPECT_EQ(fields.View(Field::kApproxX1), kUntouched);
}

}  // namespace
}  // namespace cubic
