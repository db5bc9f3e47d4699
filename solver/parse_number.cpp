#include "solver/parse_number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "solver/canonical_text.h"
#include "solver/decimal_separator.h"
#include "solver/failures.h"

namespace cubic {
namespace {

constexpr int kExponentReadLimit = 500;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number text taken apart: the value is the integer formed by the integer
// digits followed by the fraction digits, times 10^(exponent - fraction count).
// While reading, the first significant digits are gathered into `leading`.
struct DecimalText {
  bool negative = false;
  std::string_view integer_digits;
  std::string_view fraction_digits;
  long exponent = 0;
  std::uint64_t leading = 0;  // the significant digits, while there are at most 19
  int significant = 0;        // how many significant digits there are
};

// Reads the grammar; false when the text is no number.
bool Scan(std::string_view text, char separator, DecimalText& number) {
  std::size_t i = 0;
  const std::size_t end = text.size();
  const auto digits_from = [&](std::size_t from) {
    for (; i < end && IsDigit(text[i]); ++i) {
      if (number.significant == 0 && text[i] == '0') continue;
      if (++number.significant <= 19) number.leading = number.leading * 10 + (text[i] - '0');
    }
    return text.substr(from, i - from);
  };
  while (i < end && text[i] == ' ') ++i;
  if (i < end && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
  number.integer_digits = digits_from(i);
  bool has_separator = false;
  if (i < end && text[i] == separator) {
    has_separator = true;
    number.fraction_digits = digits_from(++i);
  }
  if (number.integer_digits.empty() && !has_separator) return false;
  if (i < end && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponent_negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
    while (i < end && IsDigit(text[i]) && number.exponent < kExponentReadLimit) {
      number.exponent = number.exponent * 10 + (text[i++] - '0');
    }
    if (exponent_negative) number.exponent = -number.exponent;
  }
  while (i < end && text[i] == ' ') ++i;
  return i == end;
}

// Significant digits (leading zeros dropped) and the power of ten they scale by.
struct Significand {
  std::string digits;
  long scale = 0;
};

Significand SignificandOf(const DecimalText& number) {
  Significand s;
  for (std::string_view part : {number.integer_digits, number.fraction_digits}) {
    for (char c : part) {
      if (!s.digits.empty() || c != '0') s.digits += c;
    }
  }
  s.scale = number.exponent - static_cast<long>(number.fraction_digits.size());
  return s;
}

// The integer formed by all digits reaches the extended range only with
// thousands of digits; accumulate it as N*10 + digit in extended, exactly as
// the digits arrive, to see whether it overflows.
bool DigitsOverflowExtended(const std::string& digits) {
  if (digits.size() < 4900) return false;
  Extended n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  ClearFloatingPointFlags();
  return std::isinf(n);
}

// Clinger's fast path: an integer below 2^53 times or over a power of ten up
// to 10^22 (both exact doubles) is correctly rounded by one double operation.
bool ExactByOneOperation(const DecimalText& number, double& value) {
  static constexpr std::array<double, 23> kPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::uint64_t kTwoTo53 = std::uint64_t{1} << 53;
  if (number.significant > 16 || number.leading > kTwoTo53) return false;
  const long scale = number.exponent - static_cast<long>(number.fraction_digits.size());
  const auto n = static_cast<double>(number.leading);
  if (number.leading == 0) {
    value = 0;
  } else if (scale >= 0 && scale <= 22) {
    value = n * kPowers[scale];
  } else if (scale < 0 && scale >= -22) {
    value = n / kPowers[-scale];
  } else {
    return false;
  }
  return true;
}

// The correctly rounded value by the standard library, with the extended
// value for a number beyond the double range.
bool ValueOf(const DecimalText& number, Extended& value) {
  const Significand s = SignificandOf(number);
  if (s.digits.empty()) {
    value = 0;
    return true;
  }
  if (DigitsOverflowExtended(s.digits)) return false;
  const std::string decimal = s.digits + 'e' + std::to_string(s.scale);
  const char* first = decimal.data();
  const char* last = first + decimal.size();

  double nearest = 0;
  if (std::from_chars(first, last, nearest).ec == std::errc()) {
    value = nearest;
    return true;
  }
  // Out of the double range: below it the value rounds to zero...
  const long magnitude = s.scale + static_cast<long>(s.digits.size());  // 0.digits * 10^magnitude
  if (magnitude <= 0) {
    value = 0;
    return true;
  }
  // ...above it, to the nearest extended value, if there is one.
  value = ExtendedFromCanonicalText(decimal.c_str());
  return !std::isinf(value);
}

}  // namespace

bool TryParseNumber(std::string_view text, Extended& value) {
  DecimalText number;
  if (!Scan(text, LocaleDecimalSeparator(), number)) return false;
  double quick = 0;
  if (ExactByOneOperation(number, quick)) {
    value = quick;
  } else if (!ValueOf(number, value)) {
    return false;
  }
  if (number.negative) value = -value;
  return true;
}

Extended ParseNumber(std::string_view text) {
  Extended value = 0;
  if (!TryParseNumber(text, value)) throw EConvertError(text);
  return value;
}

}  // namespace cubic
