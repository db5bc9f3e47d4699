// The thirteen text fields through which the solver reads its coefficients
// and writes its results. The solver owns no data: every routine parses the
// texts it needs when it runs and writes each result as soon as it has it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace cubic {

enum class Field {
  Edit1,   // coefficient A
  Edit2,   // coefficient B
  Edit3,   // coefficient C
  Edit4,   // coefficient D
  Edit5,   // p of the depressed cubic y^3 + p*y + q = 0
  Edit6,   // q of the depressed cubic
  Edit7,   // the discriminant q^2/4 + p^3/27
  Edit8,   // x1 by Cardano's formula; for A = 0 the first root or the verdict
  Edit9,   // x2 by Cardano's formula; for A = 0 the second root
  Edit10,  // x3 by Cardano's formula; for A = 0 the conjugate root
  Edit11,  // x1 by the approximate method
  Edit12,  // x2 by the approximate method
  Edit13,  // x3 by the approximate method
};

inline constexpr int kFieldCount = 13;

// The nine result fields, Edit5 to Edit13, in order.
inline constexpr std::array<Field, 9> kResultFields = {Field::Edit5,  Field::Edit6,  Field::Edit7,
                                                       Field::Edit8,  Field::Edit9,  Field::Edit10,
                                                       Field::Edit11, Field::Edit12, Field::Edit13};

// "Edit1" ... "Edit13".
std::string_view FieldName(Field field);

// Get and set the text of a field by name. The window adapts its line edits
// to this; the batch tool and the tests hold plain strings (FieldTexts).
class EquationFields {
 public:
  virtual ~EquationFields() = default;
  // The field's text, valid until the field is read or set again.
  virtual std::string_view Text(Field field) const = 0;
  virtual void SetText(Field field, std::string_view text) = 0;
};

// Thirteen strings, all empty at first: the fields where no window exists.
class FieldTexts final : public EquationFields {
 public:
  std::string_view Text(Field field) const override { return texts_[Index(field)]; }
  const std::string& View(Field field) const { return texts_[Index(field)]; }
  void SetText(Field field, std::string_view text) override { texts_[Index(field)] = text; }

 private:
  static std::size_t Index(Field field) { return static_cast<std::size_t>(field); }
  std::array<std::string, kFieldCount> texts_;
};

}  // namespace cubic
