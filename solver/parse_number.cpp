#include "solver/parse_number.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "solver/decimal_separator.h"
#include "solver/failures.h"

namespace cubic {
namespace {

constexpr int kExponentReadLimit = 500;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The integer formed by all mantissa digits reaches the extended range only
// with thousands of digits; accumulate it as N*10 + digit in extended, exactly
// as the digits arrive, to see whether it overflows.
bool MantissaOverflowsExtended(const std::string& digits) {
  if (digits.size() < 4900) return false;
  Extended n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  ClearFloatingPointFlags();
  return std::isinf(n);
}

[[noreturn]] void Reject(std::string_view text) { throw EConvertError(std::string(text)); }

}  // namespace

Extended ParseNumber(std::string_view text) {
  const char separator = LocaleDecimalSeparator();
  std::size_t i = 0;
  const std::size_t end = text.size();
  while (i < end && text[i] == ' ') ++i;

  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  std::string mantissa;  // integer digits then fraction digits, no leading zeros
  long fraction_digits = 0;
  bool took_something = false;
  for (; i < end && IsDigit(text[i]); ++i) {
    took_something = true;
    if (!mantissa.empty() || text[i] != '0') mantissa += text[i];
  }
  if (i < end && text[i] == separator) {
    took_something = true;
    for (++i; i < end && IsDigit(text[i]); ++i) {
      ++fraction_digits;
      if (!mantissa.empty() || text[i] != '0') mantissa += text[i];
    }
  }
  if (!took_something) Reject(text);

  long exponent = 0;
  if (i < end && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponent_negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
    while (i < end && IsDigit(text[i]) && exponent < kExponentReadLimit) {
      exponent = exponent * 10 + (text[i++] - '0');
    }
    if (exponent_negative) exponent = -exponent;
  }

  while (i < end && text[i] == ' ') ++i;
  if (i != end) Reject(text);

  if (mantissa.empty()) return negative ? -0.0L : 0.0L;
  if (MantissaOverflowsExtended(mantissa)) Reject(text);

  // The number is 0.mantissa * 10^magnitude.
  const long scale = exponent - fraction_digits;
  const long magnitude = scale + static_cast<long>(mantissa.size());
  std::string decimal = mantissa;
  decimal += 'e';
  decimal += std::to_string(scale);
  const char* first = decimal.data();
  const char* last = first + decimal.size();

  double nearest = 0;
  const auto [ptr, error] = std::from_chars(first, last, nearest);
  if (error == std::errc()) return negative ? -Extended{nearest} : Extended{nearest};
  if (magnitude <= 0) return negative ? -0.0L : 0.0L;  // below half the smallest subnormal

  // Beyond the double range: the nearest extended value, if there is one.
  Extended wide = 0;
  const auto [wide_ptr, wide_error] = std::from_chars(first, last, wide);
  ClearFloatingPointFlags();
  if (wide_error != std::errc() || std::isinf(wide)) Reject(text);
  return negative ? -wide : wide;
}

}  // namespace cubic
