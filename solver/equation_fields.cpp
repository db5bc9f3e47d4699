/*
 * Looks up a field's name by its enum value.
 */
#include "solver/equation_fields.h"

namespace cubic {

std::string_view FieldName(Field field) {
  // Must follow the order of Field: kP, value 4, gives "Edit5".
  static constexpr std::array<std::string_view, kFieldCount> kNames = {
      "Edit1", "Edit2", "Edit3",  "Edit4",  "Edit5",  "Edit6", "Edit7",
      "Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13"};
  return kNames[static_cast<std::size_t>(field)];
}

}  // namespace cubic
