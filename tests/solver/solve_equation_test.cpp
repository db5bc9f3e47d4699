#include <gtest/gtest.h>

#include "solver/decimal_separator.h"
#include "solver/solve_equation.h"

namespace cubic {
namespace {

TEST(SolveEquation, SmokeCubeRootOfOne) {
  SetLocaleDecimalSeparator(",");
  FieldTexts fields;
  fields.SetText(Field::Edit1, "1");
  fields.SetText(Field::Edit2, "0");
  fields.SetText(Field::Edit3, "0");
  fields.SetText(Field::Edit4, "-1");
  SolveEquation(fields);
  EXPECT_EQ(fields.View(Field::Edit9), "-0,5 + i * 0,866025403784439");
}

}  // namespace
}  // namespace cubic
