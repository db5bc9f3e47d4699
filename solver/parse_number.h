// Text to number, as every coefficient and the approximate root are read.
#pragma once

#include <string_view>

#include "solver/extended.h"

namespace cubic {

// Reads the complete text of a field as a number, with LocaleDecimalSeparator()
// as the only separator. Grammar, read left to right:
//   spaces* [+|-] digits* [separator digits*] [(E|e) [+|-] digits*] spaces*
// with at least one digit or the separator before the exponent. Only the
// space character counts as blank. The exponent's digits are read until
// their running value reaches 500 ("E0499", "E4999" read whole; "E5000"
// leaves a "0" behind, which is rejected); no exponent digits means 0.
//
// The value is the double nearest to the decimal number (subnormals
// included; below the double range it becomes a signed zero). A number beyond
// the double range but inside the extended range comes back as the nearest
// extended value, so that storing it overflows. Examples with ",":
//   " -1,5E+2 " -> -150     "+,5" -> 0.5     "5," -> 5     "," -> 0
//   "-0", "-," -> -0        "1E" -> 1        "1E0500" -> 1e500 (extended)
//   "1E-400" -> 0           "-1E-400" -> -0
// Throws EConvertError quoting the whole text for anything else, e.g. "",
// "   ", "-", "E5", "1 000", "1,5,0", "- 5", "1E+-3", "1.5" (with ","),
// "1E5000", "2E4932" (beyond the extended range), or an integer part and
// fraction whose digits together reach the extended range.
// Leaves no floating-point flag raised.
Extended ParseNumber(std::string_view text);

// The same reading without the failure: false, with `value` unspecified, for
// a text that ParseNumber rejects.
bool TryParseNumber(std::string_view text, Extended& value);

// How reading a number and storing it as a double can end.
enum class ReadOutcome {
  kStored,      // the value, stored as a double
  kNotANumber,  // the text is no number: EConvertError
  kOverflow,    // the value lies beyond the double range: EOverflow
};

// ParseNumber of a text, stored as a double, with the failure told instead of
// thrown. Raises no floating-point flag.
ReadOutcome TryReadStored(std::string_view text, double& value);

// True when ParseNumber reads `text`; cheaper than reading it.
bool IsNumberText(std::string_view text);

}  // namespace cubic
