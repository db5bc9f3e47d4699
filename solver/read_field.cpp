/*
 * Reads field texts as doubles, turning the failure outcomes of TryReadStored into exceptions for
 * the solver routines.
 */
#include "solver/read_field.h"

#include "solver/failures.h"

namespace cubic {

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
  // The order decides which failure is thrown: with A "x" and B "1E400" it is EConvertError for A,
  // and B is not read.
  k.a = ReadStored(fields, Field::kA);
  k.b = ReadStored(fields, Field::kB);
  k.c = ReadStored(fields, Field::kC);
  k.d = ReadStored(fields, Field::kD);
  return k;
}

}  // namespace cubic
