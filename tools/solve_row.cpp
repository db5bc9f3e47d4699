#include "tools/solve_row.h"

#include "solver/failures.h"
#include "solver/solve_equation.h"

namespace cubic::batch {

bool SolveRow(const CoefficientTexts& coefficients, FieldTexts& fields, Failure& failure) {
  for (std::size_t i = 0; i < coefficients.size(); ++i) {
    fields.SetText(static_cast<Field>(i), coefficients[i]);
  }
  for (const Field field : kResultFields) fields.SetText(field, {});
  const auto keep = [&failure](const Exception& error) {
    failure.class_name = error.ClassName();
    failure.message = error.Message();
    return false;
  };
  // Many equations of a file fail on their coefficients alone (a text that is
  // no number, a value beyond the double range); telling that without a throw
  // keeps such files fast, since a throw costs more than a whole solution.
  if (const auto failure_on_reading = CoefficientReadFailure(fields))
    return keep(*failure_on_reading);
  // The one place besides the window's guard that catches solver failures:
  // here a failure becomes the row's "error" instead of an error box.
  try {
    SolveEquation(fields);
    return true;
  } catch (const Exception& error) {
    return keep(error);
  }
}

}  // namespace cubic::batch
