#include "solver/read_field.h"

#include "solver/extended.h"
#include "solver/parse_number.h"

namespace cubic {

double ReadStored(const EquationFields& fields, Field field) {
  return Store(ParseNumber(fields.Text(field)));
}

Coefficients ReadCoefficients(const EquationFields& fields) {
  Coefficients k;
  k.a = ReadStored(fields, Field::Edit1);
  k.b = ReadStored(fields, Field::Edit2);
  k.c = ReadStored(fields, Field::Edit3);
  k.d = ReadStored(fields, Field::Edit4);
  return k;
}

}  // namespace cubic
