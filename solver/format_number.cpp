#include "solver/format_number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "solver/decimal_separator.h"

namespace cubic {
namespace {

constexpr int kRoundedDigits = 18;
constexpr int kShownDigits = 15;

// Significant digits and decimal exponent E of a value 0.d1d2...dn * 10^E.
struct DecimalForm {
  std::array<char, kRoundedDigits> digits{};
  int count = 0;
  int exponent = 0;
};

// |value| rounded exactly to 18 significant digits, then cut to 15 by the
// 16th digit; trailing zeros removed.
template <typename Float>
DecimalForm ToDecimalForm(Float magnitude) {
  // "d.ddddddddddddddddde[+-]xxxx": 18 digits in scientific form.
  std::array<char, 40> text;
  const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                    std::chars_format::scientific, kRoundedDigits - 1);
  DecimalForm form;
  form.digits[0] = text[0];
  for (int i = 1; i < kRoundedDigits; ++i) form.digits[i] = text[i + 1];  // skip the '.'
  const char* exponent_text = text.data() + kRoundedDigits + 2;           // after "e"
  if (*exponent_text == '+') ++exponent_text;
  int scientific_exponent = 0;
  std::from_chars(exponent_text, result.ptr, scientific_exponent);
  form.exponent = scientific_exponent + 1;

  form.count = kShownDigits;
  if (form.digits[kShownDigits] >= '5') {
    int i = kShownDigits - 1;
    while (i >= 0 && form.digits[i] == '9') form.digits[i--] = '0';
    if (i >= 0) {
      ++form.digits[i];
    } else {
      form.digits[0] = '1';
      form.count = 1;
      ++form.exponent;
    }
  }
  while (form.count > 1 && form.digits[form.count - 1] == '0') --form.count;
  return form;
}

void AppendDigits(std::string& text, const DecimalForm& form, int from, int to) {
  text.append(form.digits.data() + from, form.digits.data() + to);
}

std::string Compose(bool negative, const DecimalForm& form) {
  const char separator = LocaleDecimalSeparator();
  std::string text;
  if (negative) text += '-';
  const int e = form.exponent;
  if (e >= -3 && e <= kShownDigits) {
    if (e >= 1) {
      const int whole = std::min(e, form.count);
      AppendDigits(text, form, 0, whole);
      text.append(e - whole, '0');
      if (form.count > e) {
        text += separator;
        AppendDigits(text, form, e, form.count);
      }
    } else {
      text += '0';
      text += separator;
      text.append(-e, '0');
      AppendDigits(text, form, 0, form.count);
    }
    return text;
  }
  AppendDigits(text, form, 0, 1);
  if (form.count > 1) {
    text += separator;
    AppendDigits(text, form, 1, form.count);
  }
  text += 'E';
  text += std::to_string(e - 1);
  return text;
}

}  // namespace

std::string FormatNumber(Extended value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  const bool negative = value < 0;
  const Extended magnitude = negative ? -value : value;
  // Doubles (nearly every caller) take the faster double conversion; both
  // are exact. The range test keeps the narrowing from raising overflow.
  const bool fits_double = magnitude <= std::numeric_limits<double>::max() &&
                           magnitude >= std::numeric_limits<double>::denorm_min();
  const DecimalForm form =
      fits_double && static_cast<Extended>(static_cast<double>(magnitude)) == magnitude
          ? ToDecimalForm(static_cast<double>(magnitude))
          : ToDecimalForm(magnitude);
  return Compose(negative, form);
}

std::string FormatComplex(Extended real, std::string_view connector, Extended imaginary) {
  std::string text = FormatNumber(real);
  text += connector;
  text += FormatNumber(imaginary);
  return text;
}

}  // namespace cubic
