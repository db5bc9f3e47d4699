#include <algorithm>
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "separator_scope.h"
#include "solver/extended.h"
#include "solver/format_number.h"
#include "solver/parse_number.h"

namespace cubic {
namespace {

struct Formatted {
  const char* name;
  Extended value;
  const char* text;  // with "," as separator
};

const Formatted kFormatted[] = {
    {"zero", 0.0, "0"},
    {"negative zero", -0.0, "0"},
    {"one tenth", 0.1, "0,1"},
    {"negative", -2.5, "-2,5"},
    {"one third", 1.0 / 3, "0,333333333333333"},
    {"two thirds", 2.0 / 3, "0,666666666666667"},
    {"sum that is not 0.3", 0.1 + 0.2, "0,3"},
    {"largest double below one rounds to one", 0x1.fffffffffffffp-1, "1"},
    {"integer", 1234567, "1234567"},
    {"fraction cut at 15 digits", 12345678901234.56, "12345678901234,6"},
    {"fraction rounded away", 123456789012345.6, "123456789012346"},
    {"ten to the 14th", 1e14, "100000000000000"},
    {"fifteen nines", 999999999999999.0, "999999999999999"},
    {"rounds up to 10^15", 999999999999999.9, "1E15"},
    {"ten to the 15th", 1e15, "1E15"},
    {"ten to the 16th", 1e16, "1E16"},
    {"two to the 53rd", 9007199254740992.0, "9,00719925474099E15"},
    {"eighteen digits", 123456789012345678.0, "1,23456789012346E17"},
    {"googol", 1e100, "1E100"},
    {"one ten-thousandth", 0.0001, "0,0001"},
    {"largest double below 0.0001", std::nextafter(0.0001, 0.0), "0,0001"},
    {"small fixed", 0.00012345, "0,00012345"},
    {"just below 0.0001", 9.9999999999999e-5, "9,9999999999999E-5"},
    {"ten to the -5th", 0.00001, "1E-5"},
    {"negative scientific", -1.5e-10, "-1,5E-10"},
    {"largest double", std::numeric_limits<double>::max(), "1,79769313486232E308"},
    {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "4,94065645841247E-324"},
    // 2.99299999999999499777...: its 18 digits end in ...999500, so the 16th
    // digit is 5 and the text goes up although the value lies below the half step.
    {"16th digit judged after 18-digit rounding", 2.992999999999995, "2,993"},
    // Exactly halfway at the 16th digit: away from zero.
    {"exact half at the 16th digit", 1656595281298205.0, "1,65659528129821E15"},
    {"carry through all nines", 0.99999999999999995, "1"},
    {"negative scientific large", -1e300, "-1E300"},
    {"exponent of one digit", 1234.5e-10, "1,2345E-7"},
    // Extended values (the linear root is formatted unrounded).
    {"extended beyond the double range", 1e500L, "1E500"},
    {"extended one third", 1.0L / 3, "0,333333333333333"},
    {"extended below the double range", -2.5e-600L, "-2,5E-600"},
    {"extended 16th digit", 0.1234567890123455L, "0,123456789012346"},
    {"infinity", std::numeric_limits<Extended>::infinity(), "INF"},
    {"negative infinity", -std::numeric_limits<Extended>::infinity(), "-INF"},
    {"not a number", std::numeric_limits<Extended>::quiet_NaN(), "NAN"},
};

class FormatNumberExamples : public testing::TestWithParam<char> {};

TEST_P(FormatNumberExamples, WorkedExamples) {
  const char separator = GetParam();
  SeparatorScope scope(separator);
  for (const Formatted& c : kFormatted) {
    EXPECT_EQ(FormatNumber(c.value), WithSeparator(c.text, separator))
        << c.name << " (" << std::hexfloat << static_cast<long double>(c.value) << ")";
  }
}

TEST_P(FormatNumberExamples, ConjugateTextsArePlainConcatenations) {
  const char separator = GetParam();
  SeparatorScope scope(separator);
  const ConjugateTexts signs_kept = FormatConjugates(1, {" + i * ", " - i * "}, -2);
  EXPECT_EQ(signs_kept.plus, "1 + i * -2");
  EXPECT_EQ(signs_kept.minus, "1 - i * -2");
  EXPECT_EQ(FormatConjugates(-0.0, {" + i * ", " - i * "}, -0.0).minus, "0 - i * 0");
  const ConjugateTexts wide = FormatConjugates(-0.5, {"   +  i * ", "   -  i * "}, 0.5);
  EXPECT_EQ(wide.plus, WithSeparator("-0,5   +  i * 0,5", separator));
  EXPECT_EQ(wide.minus, WithSeparator("-0,5   -  i * 0,5", separator));
}

INSTANTIATE_TEST_SUITE_P(CommaAndPoint, FormatNumberExamples, testing::Values(',', '.'));

// 18 significant digits, correctly rounded, from the C library's printf: a
// conversion written independently of ours. Its decimal point (which may
// follow the C locale) is skipped.
std::string EighteenDigitsByPrintf(long double magnitude, int& exponent) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17Le", magnitude);
  exponent = std::atoi(text + 20) + 1;
  return std::string(1, text[0]) + std::string(text + 2, 17);
}

// FormatNumber's digits, read back from its text.
std::string ShownDigits(const std::string& text, int& exponent) {
  std::string mantissa = text;
  exponent = 0;
  if (const auto e = text.find('E'); e != std::string::npos) {
    mantissa = text.substr(0, e);
    exponent = std::stoi(text.substr(e + 1)) + 1;
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    return mantissa;
  }
  const auto point = mantissa.find('.');
  const std::string whole = mantissa.substr(0, point);
  std::string digits = whole + (point == std::string::npos ? "" : mantissa.substr(point + 1));
  exponent = static_cast<int>(whole.size());
  const auto first = digits.find_first_not_of('0');
  exponent -= static_cast<int>(first);
  digits = digits.substr(first);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits;
}

// Rounds an 18-digit string to 15 digits by its 16th digit alone.
std::string CutToFifteen(std::string digits, int& exponent) {
  const bool up = digits[15] >= '5';
  digits.resize(15);
  if (up) {
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) {
      digits = "1";
      ++exponent;
    } else {
      ++digits[i];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits;
}

double RandomDouble(std::mt19937_64& random) {
  switch (random() % 4) {
    case 0:  // any bit pattern of a finite positive double
      for (;;) {
        const double value = std::bit_cast<double>(random() >> 1);
        if (std::isfinite(value) && value != 0) return value;
      }
    case 1:  // ratios of small integers: many near-ties
      return static_cast<double>(random() % 100000 + 1) / static_cast<double>(random() % 999 + 1);
    case 2:  // 15 to 17 digit decimals and their neighbours
      return std::nextafter(static_cast<double>(random() % 100000000000000000ULL + 1) * 1e-9,
                            random() % 2 ? 0.0 : 1e300);
    default:  // decimals written with 16 digits ending in 5
      return static_cast<double>((random() % 100000000000000ULL) * 10 + 5) *
             std::pow(10.0, static_cast<int>(random() % 40) - 25);
  }
}

// The digits and exponent FormatNumber shows ("." as separator) against
// printf's 18 digits cut to 15 by the 16th.
testing::AssertionResult ShowsPrintfDigits(long double value) {
  int expected_exponent = 0;
  const std::string expected =
      CutToFifteen(EighteenDigitsByPrintf(value, expected_exponent), expected_exponent);
  int shown_exponent = 0;
  const std::string text(FormatNumber(value));
  const std::string shown = ShownDigits(text, shown_exponent);
  if (shown == expected && shown_exponent == expected_exponent) return testing::AssertionSuccess();
  return testing::AssertionFailure() << text << " for " << std::hexfloat << value << ", expected "
                                     << expected << " E" << expected_exponent;
}

TEST(FormatNumberAgreement, DigitsMatchAnIndependentConversion) {
  SeparatorScope scope('.');
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 200000; ++i) ASSERT_TRUE(ShowsPrintfDigits(RandomDouble(random)));
}

// Extended values reach FormatNumber unrounded only as the root of a linear
// equation, -D/C: quotients of doubles, over the whole range they can take.
TEST(FormatNumberAgreement, ExtendedDigitsMatchAnIndependentConversion) {
  SeparatorScope scope('.');
  std::mt19937_64 random(11);
  for (int i = 0; i < 100000; ++i) {
    ASSERT_TRUE(
        ShowsPrintfDigits(static_cast<long double>(RandomDouble(random)) / RandomDouble(random)));
  }
}

// Every text reads back, under the same separator, to a double with the same
// text (the largest doubles excepted: their text lies above the double range).
TEST(FormatNumberAgreement, TextsReadBackToTheSameText) {
  std::mt19937_64 random(7);
  for (const char separator : {',', '.'}) {
    SeparatorScope scope(separator);
    for (int i = 0; i < 100000; ++i) {
      double value = RandomDouble(random);
      if (random() % 2) value = -value;
      const std::string text(FormatNumber(value));
      ASSERT_LE(text.size(), 23u) << text;
      if (std::fabs(value) >= 1.79769313486231e308) continue;
      ASSERT_EQ(FormatNumber(Store(ParseNumber(text))), text) << std::hexfloat << value;
    }
  }
}

}  // namespace
}  // namespace cubic
