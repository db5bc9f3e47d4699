// Equations with A = 0: quadratic, linear or constant.
#pragma once

#include <string_view>

#include "solver/equation_fields.h"

namespace cubic {

inline constexpr std::string_view kEveryNumberSolves = "Любое число удовлетворяет уравнению";
inline constexpr std::string_view kNoSolution = "Уравнение не имеет решений";

// Reads Edit2..Edit4 (A is not read) and solves B*x^2 + C*x + D = 0, writing
// only Edit8..Edit10:
//   B != 0, disc >= 0: the two real roots into Edit8 and Edit9;
//   B != 0, disc < 0:  "re   +  i * im" into Edit9 and "re   -  i * im" into
//                      Edit10 (im >= 0); Edit8 is left alone;
//   B = 0, C != 0:     -D/C into Edit8, formatted unrounded from extended;
//   B = 0, C = 0:      kEveryNumberSolves (D = 0) or kNoSolution into Edit8.
// The discriminant C^2 - 4BD is stored first on every path, so it can
// overflow even where it is not used.
void SolveLowerDegree(EquationFields& fields);

}  // namespace cubic
