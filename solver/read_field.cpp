#include "solver/read_field.h"

#include <cmath>

#include "solver/extended.h"
#include "solver/failures.h"
#include "solver/parse_number.h"

namespace cubic {

ReadOutcome TryReadStored(std::string_view text, double& value) {
  Extended parsed = 0;
  if (!TryParseNumber(text, parsed)) return ReadOutcome::kNotANumber;
  // A parsed value is finite, so the store can only fail by overflowing:
  // that is the one failure whose flag can be up here.
  value = static_cast<double>(parsed);
  if (!std::isfinite(value)) {
    ClearFloatingPointFlags();
    return ReadOutcome::kOverflow;
  }
  return ReadOutcome::kStored;
}

double ReadStored(const EquationFields& fields, Field field) {
  const std::string_view text = fields.Text(field);
  double value = 0;
  switch (TryReadStored(text, value)) {
    case ReadOutcome::kStored:
      break;
    case ReadOutcome::kNotANumber:
      throw EConvertError(text);
    case ReadOutcome::kOverflow:
      throw EOverflow();
  }
  return value;
}

Coefficients ReadCoefficients(const EquationFields& fields) {
  Coefficients k;
  k.a = ReadStored(fields, Field::kA);
  k.b = ReadStored(fields, Field::kB);
  k.c = ReadStored(fields, Field::kC);
  k.d = ReadStored(fields, Field::kD);
  return k;
}

}  // namespace cubic
