// The thirteen text fields through which the solver reads its coefficients
// and writes its results. The solver owns no data: every routine parses the
// texts it needs when it runs and writes each result as soon as it has it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace cubic {

// What a field holds. Their names in the window, in cubic-batch's output and
// for a screen reader are in solver/field_names.h.
enum class Field {
  kA,  // the coefficients of A*x^3 + B*x^2 + C*x + D = 0
  kB,
  kC,
  kD,
  kP,             // p of the depressed cubic y^3 + p*y + q = 0
  kQ,             // q of the depressed cubic
  kDiscriminant,  // q^2/4 + p^3/27
  kCardanoX1,     // by Cardano's formula; for A = 0 the first root or the verdict
  kCardanoX2,     // for A = 0 the second root
  kCardanoX3,     // for A = 0 the conjugate root
  kApproxX1,      // by the approximate method
  kApproxX2,
  kApproxX3,
};

inline constexpr int kFieldCount = 13;

// The nine result fields, p to the approximate x3, in order.
inline constexpr std::array<Field, 9> kResultFields = {
    Field::kP,         Field::kQ,        Field::kDiscriminant, Field::kCardanoX1, Field::kCardanoX2,
    Field::kCardanoX3, Field::kApproxX1, Field::kApproxX2,     Field::kApproxX3};

// Get and set the text of a field. The window adapts its line edits to this;
// the batch tool and the tests hold plain strings (FieldTexts).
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
  // The field's string itself, for a holder that fills or empties it in place.
  std::string& Held(Field field) { return texts_[Index(field)]; }

 private:
  static std::size_t Index(Field field) { return static_cast<std::size_t>(field); }
  std::array<std::string, kFieldCount> texts_;
};

}  // namespace cubic
