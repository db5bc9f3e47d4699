// Running a solver routine on four coefficient texts, with every result field
// first set to a marker so that a test can tell which fields were written.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "solver/equation_fields.h"
#include "solver/failures.h"

namespace cubic {

inline constexpr const char* kUntouched = "<untouched>";

struct Coefficients4 {
  const char* a;
  const char* b;
  const char* c;
  const char* d;
};

inline FieldTexts FieldsFor(const Coefficients4& k) {
  FieldTexts fields;
  fields.SetText(Field::kA, k.a);
  fields.SetText(Field::kB, k.b);
  fields.SetText(Field::kC, k.c);
  fields.SetText(Field::kD, k.d);
  for (Field field : kResultFields) fields.SetText(field, kUntouched);
  return fields;
}

// The failure a routine ended with, as "Class: message", or "" for none.
inline std::string RunCatching(const std::function<void()>& routine) {
  try {
    routine();
  } catch (const Exception& failure) {
    return std::string(failure.ClassName()) + ": " + std::string(failure.Message());
  }
  return "";
}

// The nine result texts, p to the approximate x3, for comparing whole rows at
// once.
inline std::array<std::string, 9> Results(const FieldTexts& fields) {
  std::array<std::string, 9> texts;
  for (std::size_t i = 0; i < kResultFields.size(); ++i) texts[i] = fields.View(kResultFields[i]);
  return texts;
}

}  // namespace cubic
