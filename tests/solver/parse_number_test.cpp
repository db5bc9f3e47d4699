/*
 * Checks how decimal text becomes a number: which spellings ParseNumber and IsNumberText accept,
 * how the value is rounded, and where Store or TryReadStored finds it too large. The decimal
 * separator is shared state that the parser consults when called, so every test opens a
 * SeparatorScope before its first parse and gets the previous separator back when the scope ends.
 * Fixed tables cover the grammar and the edges of the double and extended ranges; a seeded random
 * run compares with std::from_chars.
 */
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "separator_scope.h"
#include "solver/decimal_separator.h"
#include "solver/extended.h"
#include "solver/failures.h"
#include "solver/parse_number.h"

namespace cubic {
namespace {

struct Accepted {
  const char* name;
  const char* text;  // written with "," as separator
  // Compared exactly. A plain literal such as 0.1 is a double widened to Extended, so a text
  // within the double range must give the nearest double, not a closer extended number; 1e499L and
  // 1e500L need the suffix because no double holds them.
  Extended value;
};

class ParseNumberAccepts : public testing::TestWithParam<char> {};

TEST_P(ParseNumberAccepts, Grammar) {
  const char separator = GetParam();
  SeparatorScope scope(separator);
  const Accepted cases[] = {
      {"sign, blanks and a signed exponent", " -1,5E+2 ", -150},
      {"plus sign, no integer digits", "+,5", 0.5},
      {"separator last", "5,", 5},
      {"leading zeros", "007", 7},
      {"small e", "1e3", 1000},
      {"exponent letter without digits", "1E", 1},
      {"exponent sign without digits", "1E+", 1},
      {"exponent minus without digits", "1e-", 1},
      {"separator alone", ",", 0},
      {"zero with a fraction", "0,000", 0},
      {"leading blanks", "   42", 42},
      {"trailing blanks", "42   ", 42},
      {"four exponent digits, all read: 499 < 500", "1E0499", 1e499L},
      {"beyond the double range, kept in extended", "1E0500", 1e500L},
      {"fraction and negative exponent", "1,5E-3", 0.0015},
      {"thirty integer digits", "123456789012345678901234567890", 123456789012345678901234567890.0},
      {"one tenth, inexact", "0,1", 0.1},
      {"smallest normal double", "2,2250738585072014E-308", std::numeric_limits<double>::min()},
      {"smallest subnormal double", "4,9406564584124654E-324",
       std::numeric_limits<double>::denorm_min()},
      {"the largest power of ten in range", "1E308", 1e308},
  };
  for (const Accepted& c : cases) {
    const std::string text = WithSeparator(c.text, separator);
    EXPECT_EQ(ParseNumber(text), c.value) << c.name << ": " << text;
    EXPECT_TRUE(IsNumberText(text)) << c.name << ": " << text;
  }
}

TEST_P(ParseNumberAccepts, SignedZeros) {
  SeparatorScope scope(GetParam());
  const std::string sep(1, GetParam());
  // "-1E-400" is too small for a double, and "-0E4999" has an exponent that is refused after a 1,
  // yet both must give a zero that keeps its minus. As -0 == 0 holds, only signbit can see that.
  for (const std::string& text : std::initializer_list<std::string>{
           "-0", "-" + sep, "-0" + sep + "0", "-1E-400", "-0E4999"}) {
    const Extended value = ParseNumber(text);
    EXPECT_EQ(value, 0) << text;
    EXPECT_TRUE(std::signbit(value)) << text;
  }
  EXPECT_FALSE(std::signbit(ParseNumber("1E-400")));
}

// The value is the double nearest to the decimal number: a rounding of the
// digit-by-digit product would miss these in the last bit.
TEST_P(ParseNumberAccepts, CorrectlyRounded) {
  SeparatorScope scope(GetParam());
  const std::string sep(1, GetParam());
  // 2^53 + 1 lies halfway between the doubles 2^53 and 2^53 + 2. In the next text a single digit
  // far behind the separator breaks the tie upwards.
  EXPECT_EQ(ParseNumber("9007199254740993"), 9007199254740992.0);  // tie to even
  EXPECT_EQ(ParseNumber("9007199254740993" + sep + "0000001"), 9007199254740994.0);
  EXPECT_EQ(ParseNumber("2" + sep + "4703282292062327E-324"), 0.0);        // just under half
  EXPECT_EQ(ParseNumber("2" + sep + "4703282292062328E-324"), 0x1p-1074);  // just over
  // Above the largest double, 1.79769313486231570...E308, but below the halfway point to 2^1024,
  // so it rounds back down.
  EXPECT_EQ(ParseNumber("1" + sep + "7976931348623158E308"), std::numeric_limits<double>::max());
}

TEST_P(ParseNumberAccepts, BeyondDoubleRangeOverflowsOnlyWhenStored) {
  SeparatorScope scope(GetParam());
  const std::string sep(1, GetParam());
  // The third text is the largest double rounded to 15 significant digits, which already lifts it
  // past the halfway point. Reading and storing are checked apart, so that the overflow is pinned
  // to Store.
  for (const std::string& text :
       std::initializer_list<std::string>{"1E309", "1E500", "1" + sep + "79769313486232E308",
                                          "1" + sep + "797693134862315808E308", "-1E4000"}) {
    Extended value = 0;
    ASSERT_NO_THROW(value = ParseNumber(text)) << text;
    EXPECT_THROW(Store(value), EOverflow) << text;
  }
  // Just below the halfway point 2^1024 - 2^970 the store is the largest double.
  EXPECT_EQ(Store(ParseNumber("1" + sep + "797693134862315807E308")),
            std::numeric_limits<double>::max());
}

// Reading and storing at once, at the edges of the double and the extended
// range above all ("," stands for the separator).
TEST_P(ParseNumberAccepts, ReadStoredAtTheRangeEdges) {
  SeparatorScope scope(GetParam());
  constexpr double kMax = std::numeric_limits<double>::max();
  struct ReadCase {
    const char* text;
    ReadOutcome outcome;
    // Compared only for kStored; the 0 in the other rows is not looked at.
    double value;
  };
  // kOverflow means that an extended number can hold the value but a double cannot; past the
  // extended range the text counts as no number at all. The long rows differ only in their last
  // digits and lie on both sides of the halfway point above the largest extended number: the lower
  // one rounds back into range, the upper one is refused.
  const ReadCase cases[] = {
      {"-0", ReadOutcome::kStored, -0.0},
      {"-2E-3", ReadOutcome::kStored, -0.002},
      {"2,4703282292062328E-324", ReadOutcome::kStored, 0x1p-1074},
      {"-1E-400", ReadOutcome::kStored, -0.0},
      {"1,797693134862315807E308", ReadOutcome::kStored, kMax},
      {"1,797693134862315808E308", ReadOutcome::kOverflow, 0},
      {"-1E309", ReadOutcome::kOverflow, 0},
      {"9,99E4931", ReadOutcome::kOverflow, 0},
      {"1E4932", ReadOutcome::kOverflow, 0},
      {"1,1897314953572317650E4932", ReadOutcome::kOverflow, 0},  // the largest extended
      {"1,1897314953572317651E4932", ReadOutcome::kNotANumber, 0},
      {"1,189731495357231765053511589829488667966E4932", ReadOutcome::kOverflow, 0},
      {"1,1897314953572317650535115898294886679662E4932", ReadOutcome::kOverflow, 0},
      {"1,1897314953572317650535115898294886679669E4932", ReadOutcome::kNotANumber, 0},
      {"1,19E4932", ReadOutcome::kNotANumber, 0},
      {"0,1E4934", ReadOutcome::kNotANumber, 0},
      {"1E4934", ReadOutcome::kNotANumber, 0},
      {"", ReadOutcome::kNotANumber, 0},
  };
  for (const ReadCase& c : cases) {
    std::string text = c.text;
    std::replace(text.begin(), text.end(), ',', GetParam());
    double value = 0;
    EXPECT_EQ(TryReadStored(text, value), c.outcome) << text;
    if (c.outcome == ReadOutcome::kStored) {
      // Comparing bits tells -0.0 from 0.0, which == would not.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(c.value)) << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CommaAndPoint, ParseNumberAccepts, testing::Values(',', '.'));

TEST(ParseNumberRejects, QuotesTheWholeText) {
  SeparatorScope scope(',');
  // Blanks may surround a number but not split it, and a tab is no blank. "2E4932" is well formed
  // but exceeds the largest extended number, about 1.19E4932.
  const char* rejected[] = {
      "",     "   ",   "+",    "-",     "E5",     "-E5",     "1 000",  "1,5,0",  "- 5",    "5 E3",
      "1E 5", "1E+-3", "\t1",  "1\t",   "1E5000", "1E49999", "1E4999", "2E4932", "1.5",    "1e1,5",
      "--1",  "+-1",   "0x10", "1_000", "١",      "1,5 x",   "inf",    "nan",    "1e+5e5",
  };
  for (const char* text : rejected) {
    EXPECT_FALSE(IsNumberText(text)) << text;
    try {
      ParseNumber(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& failure) {
      EXPECT_EQ(failure.Message(),
                "'" + std::string(text) + "' is not a valid floating point value");
    }
  }
}

TEST(ParseNumberRejects, TheOtherSeparator) {
  {
    SeparatorScope scope(',');
    EXPECT_THROW(ParseNumber("1.5"), EConvertError);
    EXPECT_EQ(ParseNumber("1,5"), 1.5);
  }
  {
    SeparatorScope scope('.');
    EXPECT_THROW(ParseNumber("1,5"), EConvertError);
    // A lone separator reads as 0, but only while it is the current one.
    EXPECT_THROW(ParseNumber(","), EConvertError);
    EXPECT_EQ(ParseNumber("1.5"), 1.5);
  }
}

// An integer part whose digits reach the extended range is invalid; one digit
// fewer is still a number (which overflows only when stored).
TEST(ParseNumberRejects, MantissaBeyondTheExtendedRange) {
  SeparatorScope scope(',');
  // 4933 nines are almost 1E4933, above the extended limit of about 1.19E4932; 4932 nines stay
  // just below 1E4932 and fit.
  const std::string digits_4933(4933, '9');
  EXPECT_THROW(ParseNumber(digits_4933), EConvertError);
  // Refused although the value is just under 1: the digits of the fraction are held to the same
  // limit.
  EXPECT_THROW(ParseNumber("0," + digits_4933), EConvertError);
  EXPECT_FALSE(IsNumberText(digits_4933));
  EXPECT_FALSE(IsNumberText("0," + digits_4933));
  EXPECT_TRUE(IsNumberText(std::string(4932, '9')));
  EXPECT_THROW(Store(ParseNumber(std::string(4932, '9'))), EOverflow);
  // The digit 1 in decimal place 4001 stands for 1E-4001, and the exponent brings it back to
  // exactly 1, although a double could hold neither factor.
  EXPECT_EQ(ParseNumber("0," + std::string(4000, '0') + "1E4001"), 1);
}

TEST(ParseNumber, LeavesNoFloatingPointFlag) {
  SeparatorScope scope(',');
  EXPECT_THROW(ParseNumber("1E4999"), EConvertError);
  ParseNumber("1E500");
  ParseNumber(std::string(4932, '9'));
  EXPECT_NO_THROW(CheckFloatingPoint());
}

TEST(ParseNumber, FollowsTheSeparatorOfTheMoment) {
  SeparatorScope scope(',');
  EXPECT_EQ(ParseNumber("1,5"), 1.5);
  // The scope saved the separator from before the test, so its destructor undoes this direct
  // change too.
  SetLocaleDecimalSeparator(".");
  EXPECT_THROW(ParseNumber("1,5"), EConvertError);
  EXPECT_EQ(ParseNumber("1.5"), 1.5);
}

TEST(DecimalSeparator, OnlyOneAsciiCharacterCounts) {
  SeparatorScope scope(',');
  SetLocaleDecimalSeparator("٫");  // Arabic decimal separator: two bytes in UTF-8
  EXPECT_EQ(LocaleDecimalSeparator(), '.');
  // Back to "," first, so that the "." after the empty string is a real fallback and not a
  // leftover of the previous call.
  SetLocaleDecimalSeparator(",");
  EXPECT_EQ(LocaleDecimalSeparator(), ',');
  SetLocaleDecimalSeparator("");
  EXPECT_EQ(LocaleDecimalSeparator(), '.');
  SetLocaleDecimalSeparator(",,");
  EXPECT_EQ(LocaleDecimalSeparator(), '.');
}

}  // namespace
}  // namespace cubic

namespace cubic {
namespace {

// Random decimal texts against the standard library's correctly rounded
// conversion of the same number written in its own grammar.
TEST(ParseNumberAgreement, MatchesTheStandardConversion) {
  SeparatorScope scope(',');
  std::mt19937_64 random(5);
  for (int i = 0; i < 200000; ++i) {
    std::string integer(random() % 12, '0'), fraction(random() % 12, '0');
    for (char& c : integer) c = static_cast<char>('0' + random() % 10);
    for (char& c : fraction) c = static_cast<char>('0' + random() % 10);
    // Exponents run from -40 to 39 and each part has at most 11 digits, so values stay below 1E50
    // and Store cannot overflow here.
    const int exponent = static_cast<int>(random() % 80) - 40;
    if (integer.empty() && fraction.empty()) integer = "0";
    const std::string ours = integer + "," + fraction + "E" + std::to_string(exponent);
    // For an empty integer part, fraction "25" and exponent 3, ours is ",25E3" and this is
    // "0.25e3".
    const std::string standard =
        (integer.empty() ? "0" : integer) + "." + fraction + "e" + std::to_string(exponent);
    double expected = 0;
    std::from_chars(standard.data(), standard.data() + standard.size(), expected);
    ASSERT_EQ(Store(ParseNumber(ours)), expected) << ours;
  }
}

}  // namespace
}  // namespace cubic
