#include "solver/parse_number.h"

#include <algorithm>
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

// Reads the grammar; false when the text is no number. Inlined into both its
// callers, so that TryParseNumber stays one function.
[[gnu::always_inline]] inline bool Scan(std::string_view text, char separator,
                                        DecimalText& number) {
  std::size_t i = 0;
  const std::size_t end = text.size();
  const auto digits_from = [&](std::size_t from) {
    // Locals, so that the loop keeps them in registers.
    std::uint64_t leading = number.leading;
    int significant = number.significant;
    if (significant == 0) {
      while (i < end && text[i] == '0') ++i;
    }
    for (; i < end; ++i) {
      const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
      if (digit > 9) break;
      if (significant < 19) leading = leading * 10 + digit;
      ++significant;
    }
    number.leading = leading;
    number.significant = significant;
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

// The number as "<significant digits>e<scale>", leading zeros dropped, the
// form std::from_chars and strtold read. Short texts (all that a person
// types) are kept in place; long ones on the heap.
class CanonicalText {
 public:
  explicit CanonicalText(const DecimalText& number) {
    const std::size_t room = static_cast<std::size_t>(number.significant) + 24;
    char* out = local_;
    if (room > sizeof local_) {
      heap_.resize(room);
      out = heap_.data();
    }
    first_ = out;
    for (std::string_view part : {number.integer_digits, number.fraction_digits}) {
      for (char c : part) {
        if (out != first_ || c != '0') *out++ = c;
      }
    }
    digit_count_ = static_cast<std::size_t>(out - first_);
    scale_ = number.exponent - static_cast<long>(number.fraction_digits.size());
    *out++ = 'e';
    out = std::to_chars(out, first_ + room - 1, scale_).ptr;
    *out = '\0';
    last_ = out;
  }
  CanonicalText(const CanonicalText&) = delete;
  CanonicalText& operator=(const CanonicalText&) = delete;

  std::string_view Digits() const { return {first_, digit_count_}; }
  long Scale() const { return scale_; }
  const char* First() const { return first_; }
  const char* Last() const { return last_; }  // the text ends with a NUL here

 private:
  char local_[64];
  std::string heap_;
  char* first_;
  const char* last_;
  std::size_t digit_count_;
  long scale_;
};

// The integer formed by all digits reaches the extended range only with
// thousands of digits; accumulate it as N*10 + digit in extended, exactly as
// the digits arrive, to see whether it overflows.
bool DigitsOverflowExtended(std::string_view digits) {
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

// Whether a number 0.digits * 10^4933 rounds beyond the extended range: it
// does from the halfway point between the largest extended value and 2^16384,
// (2^65 - 1) * 2^16319, whose 4933 digits begin with these. Only a number that
// begins with all of them needs the correctly rounded conversion to tell.
bool BeyondExtendedRange(const CanonicalText& decimal) {
  constexpr std::string_view kHalfwayDigits = "1189731495357231765053511589829488667966";
  const std::string_view digits = decimal.Digits();
  const std::size_t shared = std::min(digits.size(), kHalfwayDigits.size());
  const int order = digits.substr(0, shared).compare(kHalfwayDigits.substr(0, shared));
  if (order != 0) return order > 0;
  if (digits.size() <= kHalfwayDigits.size()) return false;
  return std::isinf(ExtendedFromCanonicalText(decimal.First()));
}

// Where a number lies: inside the double range, beyond it but inside the
// extended range (storing it overflows), or beyond both (no number).
enum class Reach { kDouble, kExtended, kNone };

// The reach of a number, with its correctly rounded double when it has one
// (from the standard library).
Reach ReachOf(const CanonicalText& decimal, double& nearest) {
  nearest = 0;
  if (decimal.Digits().empty()) return Reach::kDouble;
  if (DigitsOverflowExtended(decimal.Digits())) return Reach::kNone;
  if (std::from_chars(decimal.First(), decimal.Last(), nearest).ec == std::errc()) {
    return Reach::kDouble;
  }
  // Out of the double range: below it the value rounds to zero...
  // (the number is 0.digits * 10^magnitude)
  const long magnitude = decimal.Scale() + static_cast<long>(decimal.Digits().size());
  if (magnitude <= 0) return Reach::kDouble;
  // ...above it, into the extended range, which ends near 1.19 * 10^4932.
  if (magnitude <= 4932) return Reach::kExtended;
  if (magnitude > 4933) return Reach::kNone;
  return BeyondExtendedRange(decimal) ? Reach::kNone : Reach::kExtended;
}

// The value, with the nearest extended value for a number beyond the double
// range; false when there is none.
bool ValueOf(const DecimalText& number, Extended& value) {
  const CanonicalText decimal(number);
  double nearest = 0;
  switch (ReachOf(decimal, nearest)) {
    case Reach::kDouble:
      value = nearest;
      return true;
    case Reach::kExtended:
      value = ExtendedFromCanonicalText(decimal.First());
      return true;
    case Reach::kNone:
      return false;
  }
  return false;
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

ReadOutcome TryReadStored(std::string_view text, double& value) {
  DecimalText number;
  if (!Scan(text, LocaleDecimalSeparator(), number)) return ReadOutcome::kNotANumber;
  // Storing overflows for every number beyond the double range, so such a
  // number's extended value is not worked out.
  if (!ExactByOneOperation(number, value)) {
    switch (ReachOf(CanonicalText(number), value)) {
      case Reach::kDouble:
        break;
      case Reach::kExtended:
        return ReadOutcome::kOverflow;
      case Reach::kNone:
        return ReadOutcome::kNotANumber;
    }
  }
  if (number.negative) value = -value;
  return ReadOutcome::kStored;
}

bool IsNumberText(std::string_view text) {
  DecimalText number;
  if (!Scan(text, LocaleDecimalSeparator(), number)) return false;
  // Below 10^4000 * 10^500 a value is far inside the extended range; only
  // longer texts need their value to tell.
  constexpr std::size_t kSurelyInRangeDigits = 4000;
  if (number.integer_digits.size() + number.fraction_digits.size() < kSurelyInRangeDigits &&
      number.exponent < kExponentReadLimit) {
    return true;
  }
  Extended value = 0;
  return ValueOf(number, value);
}

Extended ParseNumber(std::string_view text) {
  Extended value = 0;
  if (!TryParseNumber(text, value)) throw EConvertError(text);
  return value;
}

}  // namespace cubic
