/*
 * Feeds coefficient texts to SolveLowerDegree and compares the texts it leaves in the fields. One
 * table serves two runs, with comma and with point: FieldsFor builds the fields, the solver writes
 * into them, and WithSeparator adapts the expected text to the separator of the run. A second test
 * covers failing input, where RunCatching turns the exception into a string to compare.
 */
#include <gtest/gtest.h>

#include "equation_case.h"
#include "separator_scope.h"
#include "solver/solve_lower_degree.h"

namespace cubic {
namespace {

struct LowerDegreeCase {
  const char* name;
  Coefficients4 k;
  const char* x1;  // kUntouched where the path leaves the field alone
  const char* x2;
  const char* x3;
};

// The texts in braces are A, B, C and D. The first root takes the plus sign of the square root, so
// a negative B puts the smaller root first: for -x^2 + 4 the discriminant is 16, giving (0 + 4) /
// -2 = -2 and then 2.
const LowerDegreeCase kLowerDegree[] = {
    {"two real roots", {"0", "1", "-3", "2"}, "2", "1", kUntouched},
    {"equal roots", {"0", "1", "2", "1"}, "-1", "-1", kUntouched},
    {"negative B, C = 0: -0 in the numerator", {"0", "-1", "0", "4"}, "-2", "2", kUntouched},
    {"complex pair", {"0", "2", "2", "1"}, kUntouched, "-0,5   +  i * 0,5", "-0,5   -  i * 0,5"},
    {"complex pair, negative B: im stays positive",
     {"0", "-2", "2", "-1"},
     kUntouched,
     "0,5   +  i * 0,5",
     "0,5   -  i * 0,5"},
    {"negative zero real part", {"0", "1", "0", "1"}, kUntouched, "0   +  i * 1", "0   -  i * 1"},
    {"linear", {"0", "0", "2", "3"}, "-1,5", kUntouched, kUntouched},
    {"linear root formatted from extended",
     {"0", "0", "3", "1"},
     "-0,333333333333333",
     kUntouched,
     kUntouched},
    // 1e300 / 1e-300 does not fit a double; the unrounded quotient is shown.
    {"linear root beyond the double range",
     {"0", "0", "1E-300", "-1E300"},
     "1E600",
     kUntouched,
     kUntouched},
    {"no solution", {"0", "0", "0", "5"}, "Уравнение не имеет решений", kUntouched, kUntouched},
    {"every number",
     {"0", "0", "0", "0"},
     "Любое число удовлетворяет уравнению",
     kUntouched,
     kUntouched},
    {"A is not read",
     {"junk", "0", "0", "0"},
     "Любое число удовлетворяет уравнению",
     kUntouched,
     kUntouched},
};

class LowerDegreeExamples : public testing::TestWithParam<char> {};

TEST_P(LowerDegreeExamples, WritesOnlyTheCardanoRootFields) {
  const char separator = GetParam();
  SeparatorScope scope(separator);
  for (const LowerDegreeCase& c : kLowerDegree) {
    FieldTexts fields = FieldsFor(c.k);
    // An empty string means that nothing was thrown. ASSERT ends the test here, because after an
    // exception the field texts below would say nothing about the formulas.
    ASSERT_EQ(RunCatching([&] { SolveLowerDegree(fields); }), "") << c.name;
    EXPECT_EQ(fields.View(Field::kCardanoX1), WithSeparator(c.x1, separator)) << c.name;
    EXPECT_EQ(fields.View(Field::kCardanoX2), WithSeparator(c.x2, separator)) << c.name;
    EXPECT_EQ(fields.View(Field::kCardanoX3), WithSeparator(c.x3, separator)) << c.name;
    for (Field field : {Field::kP, Field::kQ, Field::kDiscriminant, Field::kApproxX1,
                        Field::kApproxX2, Field::kApproxX3}) {
      // These fields belong to the cubic path, so a lower degree must leave the initial text in
      // them.
      EXPECT_EQ(fields.View(field), kUntouched) << c.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CommaAndPoint, LowerDegreeExamples, testing::Values(',', '.'));

TEST(LowerDegreeFailures, DiscriminantIsStoredOnEveryPath) {
  SeparatorScope scope(',');
  // B = 0: the discriminant C^2 is not used, yet storing it overflows.
  for (const Coefficients4& k :
       {Coefficients4{"0", "0", "1E200", "1"}, Coefficients4{"0", "1E200", "0", "-1E200"}}) {
    // The first set needs C^2 = 1E400, the second 4BD of magnitude 4E400; both exceed the largest
    // double, about 1.8E308.
    FieldTexts fields = FieldsFor(k);
    EXPECT_EQ(RunCatching([&] { SolveLowerDegree(fields); }), "EOverflow: Floating point overflow");
    EXPECT_EQ(fields.View(Field::kCardanoX1), kUntouched);
  }
  // D is converted even though B and C are valid, unlike the "junk" in A in the table above, which
  // goes unnoticed.
  FieldTexts fields = FieldsFor({"0", "1", "2", "three"});
  EXPECT_EQ(RunCatching([&] { SolveLowerDegree(fields); }),
            "EConvertError: 'three' is not a valid floating point value");
}

}  // namespace
}  // namespace cubic
