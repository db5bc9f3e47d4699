// The window's thirteen line edits as the solver's equation fields.
#pragma once

#include <QLineEdit>
#include <array>
#include <string>
#include <string_view>

#include "solver/equation_fields.h"

namespace cubic {

class LineEditFields final : public EquationFields {
 public:
  // The thirteen line edits in the order of Field.
  explicit LineEditFields(const std::array<QLineEdit*, kFieldCount>& edits) : edits_(edits) {}

  std::string_view Text(Field field) const override;
  // Setting the text a field already shows changes nothing and raises no
  // change event.
  void SetText(Field field, std::string_view text) override;

  QLineEdit* Edit(Field field) const { return edits_[static_cast<std::size_t>(field)]; }

 private:
  std::array<QLineEdit*, kFieldCount> edits_;
  // The UTF-8 text each field gave when it was last read.
  mutable std::array<std::string, kFieldCount> read_;
};

}  // namespace cubic
