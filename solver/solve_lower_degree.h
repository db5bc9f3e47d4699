// Equations with A = 0: quadratic, linear or constant.
#pragma once

#include <string_view>

#include "solver/equation_fields.h"

namespace cubic {

inline constexpr std::string_view kEveryNumberSolves = "Любое число удовлетворяет уравнению";
inline constexpr std::string_view kNoSolution = "Уравнение не имеет решений";

// Reads B, C and D (A is not read) and solves B*x^2 + C*x + D = 0, writing
// only Cardano's x1, x2 and x3:
//   B != 0, disc >= 0: the two real roots into x1 and x2;
//   B != 0, disc < 0:  "re   +  i * im" into x2 and "re   -  i * im" into x3
//                      (im >= 0); x1 is left alone;
//   B = 0, C != 0:     -D/C into x1, formatted unrounded from extended;
//   B = 0, C = 0:      kEveryNumberSolves (D = 0) or kNoSolution into x1.
// The discriminant C^2 - 4BD is stored first on every path, so it can
// overflow even where it is not used.
void SolveLowerDegree(EquationFields& fields);

}  // namespace cubic
