#include "solver/solve_lower_degree.h"

#include <cmath>

#include "solver/extended.h"
#include "solver/format_number.h"
#include "solver/read_field.h"

namespace cubic {

void SolveLowerDegree(EquationFields& fields) {
  ClearFloatingPointFlags();
  const double bq = ReadStored(fields, Field::kB);
  const double cq = ReadStored(fields, Field::kC);
  const double dq = ReadStored(fields, Field::kD);
  const double disc = Store(Extended{cq} * cq - (4 * Extended{bq}) * dq);

  if (bq == 0) {
    if (cq == 0) {
      fields.SetText(Field::kCardanoX1, dq == 0 ? kEveryNumberSolves : kNoSolution);
    } else {
      // Shown unrounded, never stored, and needs no check of the flags: the
      // quotient of two finite doubles with C != 0 is neither invalid nor a
      // division by zero, and at most 2^1024 / 2^-1074 = 2^2098 in magnitude,
      // far inside the extended range (2^16384).
      const Extended root = -Extended{dq} / cq;
      fields.SetText(Field::kCardanoX1, FormatNumber(root));
    }
  } else if (disc == 0 || disc > 0) {
    const double x1 = Store((SquareRoot(disc) + -Extended{cq}) / 2 / bq);
    fields.SetText(Field::kCardanoX1, FormatNumber(x1));
    const double x2 = Store((-Extended{cq} - SquareRoot(disc)) / 2 / bq);
    fields.SetText(Field::kCardanoX2, FormatNumber(x2));
  } else {
    const double re = Store((-Extended{cq} / 2) / bq);
    const double im = Store(std::fabs((SquareRoot(-Extended{disc}) / 2) / bq));
    // Wider connectors than those of the cubic's pairs.
    const ConjugateTexts pair = FormatConjugates(re, {"   +  i * ", "   -  i * "}, im);
    fields.SetText(Field::kCardanoX2, pair.plus);
    fields.SetText(Field::kCardanoX3, pair.minus);
  }
}

}  // namespace cubic
