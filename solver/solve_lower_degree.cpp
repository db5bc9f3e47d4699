#include "solver/solve_lower_degree.h"

#include <cmath>

#include "solver/extended.h"
#include "solver/format_number.h"
#include "solver/read_field.h"

namespace cubic {

void SolveLowerDegree(EquationFields& fields) {
  ClearFloatingPointFlags();
  const double bq = ReadStored(fields, Field::Edit2);
  const double cq = ReadStored(fields, Field::Edit3);
  const double dq = ReadStored(fields, Field::Edit4);
  const double disc = Store(Extended{cq} * cq - (4 * Extended{bq}) * dq);

  if (bq == 0) {
    if (cq == 0) {
      fields.SetText(Field::Edit8, dq == 0 ? kEveryNumberSolves : kNoSolution);
    } else {
      const Extended root = -Extended{dq} / cq;  // shown unrounded, never stored
      CheckFloatingPoint();
      fields.SetText(Field::Edit8, FormatNumber(root));
    }
  } else if (disc == 0 || disc > 0) {
    const double x1 = Store((SquareRoot(disc) + -Extended{cq}) / 2 / bq);
    fields.SetText(Field::Edit8, FormatNumber(x1));
    const double x2 = Store((-Extended{cq} - SquareRoot(disc)) / 2 / bq);
    fields.SetText(Field::Edit9, FormatNumber(x2));
  } else {
    const double re = Store((-Extended{cq} / 2) / bq);
    const double im = Store(std::fabs((SquareRoot(-Extended{disc}) / 2) / bq));
    // Wider connectors than those of the cubic's pairs.
    const ConjugateTexts pair = FormatConjugates(re, {"   +  i * ", "   -  i * "}, im);
    fields.SetText(Field::Edit9, pair.plus);
    fields.SetText(Field::Edit10, pair.minus);
  }
}

}  // namespace cubic
