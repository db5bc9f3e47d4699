// The number texts read a second way, straight from their grammar, so that
// the fuzz targets can hold the solver's parser and formatter against it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cubic::fuzz {

// A text the number grammar accepts
//   spaces* [+|-] digits* [separator digits*] [(E|e) [+|-] digits*] spaces*
// (a digit or the separator before the exponent; the exponent's digits read
// until their value reaches 500), rewritten for the C library's "C" locale.
struct GrammaticalNumber {
  std::string c_text;              // " -1,5E+2 " -> "-1.5e2", "," -> "0.e0"
  std::size_t significant_digits;  // of all mantissa digits, leading zeros dropped
};

// Nothing when the grammar rejects the text; says nothing about its range.
std::optional<GrammaticalNumber> ReadGrammar(std::string_view text, char separator);

// A text FormatNumber may write: at most 23 characters, no "+", no blank,
// no "-0", no trailing zero after the separator, 15 significant digits at
// most; fixed notation for magnitudes in [0.0001, 10^15), otherwise
// "d[<sep>ddd]E[-]n". E.g. "0", "-2,5", "0,0001", "1E15", "-1,5E-10".
bool IsShownNumber(std::string_view text, char separator);

enum class ResultKind {
  kNone,            // nothing a result field may hold
  kNumber,          // IsShownNumber
  kCubicPlus,       // number " + i * " number
  kCubicMinus,      // number " - i * " number
  kQuadraticPlus,   // number "   +  i * " number (equations with A = 0)
  kQuadraticMinus,  // number "   -  i * " number
  kVerdict,         // one of the two texts of an equation without x
};

// What kind of result text `text` is; for a pair, `pair_parts` gets the text
// without its connector, so that both halves of a pair can be compared.
ResultKind ClassifyResult(std::string_view text, char separator, std::string* pair_parts = nullptr);

}  // namespace cubic::fuzz
