#include "solver/format_number.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "solver/canonical_text.h"
#include "solver/decimal_separator.h"

namespace cubic {
namespace {

constexpr int kShownDigits = 15;
constexpr std::uint64_t kTenTo14 = 100'000'000'000'000;
constexpr std::uint64_t kTenTo15 = 1'000'000'000'000'000;

// A positive value rounded to 15 significant digits: `digits` * 10^(exponent - 15)
// with 10^14 <= digits < 10^15, so the value reads 0.d1d2...d15 * 10^exponent.
struct Fifteen {
  std::uint64_t digits;
  int exponent;
};

// 15 digits from y, the value scaled into [10^14, 10^15). The value is first
// rounded to 18 digits, M = round-half-even(1000 * y), and cut by the 16th
// digit: that is floor(y) + 1 exactly when frac(y) >= 0.4995.
Fifteen Carry(std::uint64_t digits, int exponent) {
  if (digits == kTenTo15) return {kTenTo14, exponent + 1};
  return {digits, exponent};
}

// The exact way: 18 correctly rounded digits from the standard library.
template <typename Float>
Fifteen ExactFifteen(Float magnitude) {
  std::array<char, 48> text;
  const auto end = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                 std::chars_format::scientific, 17)
                       .ptr;
  // "d.ddddddddddddddddde[+-]x..."
  std::uint64_t leading = text[0] - '0';
  for (int i = 2; i <= kShownDigits; ++i) leading = leading * 10 + (text[i] - '0');
  int scientific_exponent = 0;
  const char* exponent_text = text.data() + 20;
  if (*exponent_text == '+') ++exponent_text;
  std::from_chars(exponent_text, end, scientific_exponent);
  const bool up = text[kShownDigits + 1] >= '5';
  return Carry(leading + up, scientific_exponent + 1);
}

// Powers of ten correctly rounded to 64 bits, 10^0 .. 10^kMaxPower: enough to
// scale any double and any quotient of two doubles into [10^14, 10^15).
constexpr int kMaxPower = 700;
const std::array<Extended, kMaxPower + 1>& PowersOfTen() {
  static const auto powers = [] {
    std::array<Extended, kMaxPower + 1> table{};
    for (int k = 0; k <= kMaxPower; ++k) {
      table[k] = ExtendedFromCanonicalText(("1e" + std::to_string(k)).c_str());
    }
    return table;
  }();
  return powers;
}

Extended Scale(Extended magnitude, int power) {
  const auto& powers = PowersOfTen();
  return power >= 0 ? magnitude * powers[power] : magnitude / powers[-power];
}

// floor(y) and y - floor(y) for 0 <= y < 2^62, without the truncating
// conversion (which reloads the control word twice). Adding 2^63 leaves
// round(y) in the low bits of the 64-bit significand; all steps are exact.
Extended SplitWhole(Extended y, std::uint64_t& whole) {
  constexpr Extended kTwoTo63 = 0x1p63L;
  const Extended shifted = y + kTwoTo63;
  const auto significand = std::bit_cast<std::array<std::uint64_t, 2>>(shifted)[0];
  whole = significand - (std::uint64_t{1} << 63);
  Extended fraction = y - (shifted - kTwoTo63);
  if (fraction < 0) {
    --whole;
    fraction += 1;
  }
  return fraction;
}

// The quick way: scale in extended precision. The scaled value is within
// about 1e-4 of the exact one, so only a fraction within 0.001 of the
// 0.4995 boundary needs the exact way. Near a power of ten an estimate one
// off either way still gives the same digits (the carry mends it).
bool QuickFifteen(Extended magnitude, Fifteen& result) {
  // The biased binary exponent sits in the 16 bits above the significand.
  const auto bits = std::bit_cast<std::array<std::uint16_t, 8>>(magnitude);
  const int binary_exponent = (bits[4] & 0x7FFF) - 16382;  // magnitude in [2^(b-1), 2^b)
  // 10^(exponent-1) <= magnitude < 10^exponent, perhaps one too small:
  // floor((b - 1) * log10(2)) + 1, with log10(2) as 78913 / 2^18.
  int exponent = ((binary_exponent - 1) * 78913 >> 18) + 1;
  if (kShownDigits - exponent > kMaxPower || exponent - kShownDigits > kMaxPower) return false;
  Extended scaled = Scale(magnitude, kShownDigits - exponent);
  if (scaled >= kTenTo15) scaled = Scale(magnitude, kShownDigits - ++exponent);
  std::uint64_t whole = 0;
  const Extended fraction = SplitWhole(scaled, whole);
  if (fraction > 0.4985L && fraction < 0.5005L) return false;
  result = Carry(whole + (fraction >= 0.4995L), exponent);
  return true;
}

Fifteen ToFifteen(Extended magnitude) {
  Fifteen result;
  if (QuickFifteen(magnitude, result)) return result;
  const bool fits_double = magnitude <= std::numeric_limits<double>::max() &&
                           magnitude >= std::numeric_limits<double>::denorm_min();
  // Doubles take the faster exact conversion; the range test keeps the
  // narrowing from raising the overflow flag.
  if (fits_double && static_cast<Extended>(static_cast<double>(magnitude)) == magnitude) {
    return ExactFifteen(static_cast<double>(magnitude));
  }
  return ExactFifteen(magnitude);
}

// Writes the 15 digits of 10^14 <= n < 10^15, two at a time, splitting n
// into independent parts so that the divisions do not wait on each other.
void WritePair(std::uint32_t n, char* out) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::memcpy(out, kPairs + 2 * n, 2);
}

void WriteFour(std::uint32_t n, char* out) {
  WritePair(n / 100, out);
  WritePair(n % 100, out + 2);
}

void WriteFifteenDigits(std::uint64_t n, char* out) {
  const auto high = static_cast<std::uint32_t>(n / 100'000'000);  // 7 digits
  const auto low = static_cast<std::uint32_t>(n % 100'000'000);   // 8 digits
  out[0] = static_cast<char>('0' + high / 1'000'000);
  WritePair(high / 10'000 % 100, out + 1);
  WriteFour(high % 10'000, out + 3);
  WriteFour(low / 10'000, out + 7);
  WriteFour(low % 10'000, out + 11);
}

// How many of the 15 digits of 10^14 <= n < 10^15 are trailing zeros (at
// most 14), found in four steps rather than digit by digit.
int TrailingZeros(std::uint64_t n) {
  int zeros = 0;
  const auto strip = [&](std::uint64_t power, int count) {
    if (n % power == 0) {
      n /= power;
      zeros += count;
    }
  };
  strip(100'000'000, 8);
  strip(10'000, 4);
  strip(100, 2);
  strip(10, 1);
  return zeros;
}

// Writes the text of a rounded value at `out`, which has room for
// kComposeRoom characters; returns the end of the text. Digits are copied
// in blocks of 16, which may write past the end of the text.
constexpr int kComposeRoom = 40;
char* Compose(char* out, bool negative, Fifteen value) {
  // The 15 digits, then zeros: a block copy reads only defined characters,
  // and the zeros an integer needs before its point are already there.
  char digits[kShownDigits + 17];
  WriteFifteenDigits(value.digits, digits);
  std::memset(digits + kShownDigits, '0', 17);
  const int count = kShownDigits - TrailingZeros(value.digits);
  const auto copy16 = [](char* to, const char* from) { std::memcpy(to, from, 16); };

  const char separator = LocaleDecimalSeparator();
  const int e = value.exponent;
  if (negative) *out++ = '-';
  if (e >= 1 && e <= kShownDigits) {
    copy16(out, digits);
    out += e;
    if (count > e) {
      *out++ = separator;
      copy16(out, digits + e);
      out += count - e;
    }
    return out;
  }
  if (e >= -3 && e <= 0) {
    out[0] = '0';
    out[1] = separator;
    std::memset(out + 2, '0', 3);
    out += 2 - e;
    copy16(out, digits);
    return out + count;
  }
  *out++ = digits[0];
  if (count > 1) {
    *out++ = separator;
    copy16(out, digits + 1);
    out += count - 1;
  }
  *out++ = 'E';
  return std::to_chars(out, out + 5, e - 1).ptr;
}

}  // namespace

NumberText FormatNumber(Extended value) {
  NumberText text;
  if (std::isnan(value)) {
    text.Append("NAN");
  } else if (std::isinf(value)) {
    text.Append(value < 0 ? "-INF" : "INF");
  } else if (value == 0) {
    text.Append("0");
  } else {
    const bool negative = value < 0;
    static_assert(NumberText::kCapacity >= kComposeRoom);
    text.Resize(Compose(text.End(), negative, ToFifteen(negative ? -value : value)));
  }
  return text;
}

ConjugateTexts FormatConjugates(Extended real, Connectors connectors, Extended imaginary) {
  const NumberText real_text = FormatNumber(real);
  const NumberText imaginary_text = FormatNumber(imaginary);
  const auto join = [&](std::string_view connector) {
    ConjugateText text;
    text.Append(real_text);
    text.Append(connector);
    text.Append(imaginary_text);
    return text;
  };
  return {join(connectors.plus), join(connectors.minus)};
}

}  // namespace cubic
