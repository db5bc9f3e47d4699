// The one table of the fields' names: the line edit that shows a field in the
// window's form (resources/main_form.ui), its column in cubic-batch's output
// and what a screen reader calls it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "solver/equation_fields.h"

namespace cubic {

struct FieldNames {
  Field field;
  std::string_view widget;      // the line edit's object name
  std::string_view column;      // JSON member and CSV column
  std::string_view accessible;  // the line edit's accessible name (UTF-8)
};

// In the order of Field, which is also the order of the output's columns.
inline constexpr std::array<FieldNames, kFieldCount> kFieldNames = {{
    {Field::kA, "Edit1", "A", "Коэффициент A"},
    {Field::kB, "Edit2", "B", "Коэффициент B"},
    {Field::kC, "Edit3", "C", "Коэффициент C"},
    {Field::kD, "Edit4", "D", "Коэффициент D"},
    {Field::kP, "Edit5", "p", "p"},
    {Field::kQ, "Edit6", "q", "q"},
    {Field::kDiscriminant, "Edit7", "discriminant", "q^2/4+p^3/27"},
    {Field::kCardanoX1, "Edit8", "x1", "x1 по формуле Кардано"},
    {Field::kCardanoX2, "Edit9", "x2", "x2 по формуле Кардано"},
    {Field::kCardanoX3, "Edit10", "x3", "x3 по формуле Кардано"},
    {Field::kApproxX1, "Edit11", "approx_x1", "x1 приближённым методом"},
    {Field::kApproxX2, "Edit12", "approx_x2", "x2 приближённым методом"},
    {Field::kApproxX3, "Edit13", "approx_x3", "x3 приближённым методом"},
}};

constexpr const FieldNames& NamesOf(Field field) {
  return kFieldNames[static_cast<std::size_t>(field)];
}

static_assert(
    [] {
      for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
        if (kFieldNames[i].field != Field(i)) return false;
      }
      return true;
    }(),
    "kFieldNames lists the fields in the order of Field");

}  // namespace cubic
