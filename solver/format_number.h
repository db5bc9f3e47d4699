// Number to text, as every result is shown.
#pragma once

#include <string_view>

#include "solver/extended.h"
#include "solver/short_text.h"

namespace cubic {

// The text of a value in 15 significant digits, general format, with
// LocaleDecimalSeparator() as the separator. The exact value is first rounded
// to 18 significant digits (nearest, ties to even), and those are cut to 15
// by the 16th digit alone (5 to 9 rounds up). Fixed notation is used when the
// rounded magnitude lies in [0.0001, 10^15), scientific notation otherwise.
// Examples with ",":
//   0 and -0 -> "0"       -2.5 -> "-2,5"       1/3 -> "0,333333333333333"
//   999999999999999.9 -> "1E15"               2^53 -> "9,00719925474099E15"
//   0.00012345 -> "0,00012345"                0.00001 -> "1E-5"
//   the largest double below 1 -> "1"         -1.5e-10 -> "-1,5E-10"
//   2.992999999999995 (just below the half step) -> "2,993"
// Infinities give "INF"/"-INF" and NaN "NAN"; the solver never passes them.
// Never fails; the text has at most 23 characters and reads back with
// ParseNumber under the same separator.
using NumberText = ShortText<40>;
NumberText FormatNumber(Extended value);

// Connectors of a conjugate pair, e.g. {" + i * ", " - i * "}; at most 16
// characters each.
struct Connectors {
  std::string_view plus;
  std::string_view minus;
};

// Both texts of a conjugate pair of non-real roots: FormatNumber(real), the
// connector, then FormatNumber(imaginary), nothing folded: (1, {" + i * ",
// " - i * "}, -2) -> "1 + i * -2" and "1 - i * -2".
using ConjugateText = ShortText<64>;
struct ConjugateTexts {
  ConjugateText plus;
  ConjugateText minus;
};
ConjugateTexts FormatConjugates(Extended real, Connectors connectors, Extended imaginary);

}  // namespace cubic
