/*
 * Reads number texts in two directions without the solver's parser or formatter. ReadGrammar takes
 * input text through a forward-only cursor and rewrites it for the C library, while IsShownNumber
 * tests whether a text has the stricter form of formatted output, fixed or scientific.
 * ClassifyResult builds on the latter, splitting complex pairs at their connector and testing both
 * halves.
 */
#include "tests/fuzz/number_grammar.h"

#include <array>
#include <utility>

#include "solver/solve_lower_degree.h"

namespace cubic::fuzz {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// A cursor over a text, taking characters while they fit.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool AtEnd() const { return at_ == text_.size(); }
  bool Take(char c) {
    if (AtEnd() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  std::string_view Digits() {
    const std::size_t from = at_;
    while (!AtEnd() && IsDigit(text_[at_])) ++at_;
    return text_.substr(from, at_ - from);
  }
  void Spaces() {
    while (Take(' ')) {
    }
  }
  char Sign() {
    if (Take('+')) return '+';
    if (Take('-')) return '-';
    return 0;
  }
  // Exponent digits up to the one that brings their value to 500 or more.
  long ExponentValue() {
    // The value ends at 4999 at most (499 followed by a 9), so it cannot overflow. Digits after
    // the stop stay unread: "1E5000" stops at 500, and ReadGrammar then rejects the text for its
    // last 0. No digits at all give 0.
    long value = 0;
    while (value < 500 && !AtEnd() && IsDigit(text_[at_]))
      value = value * 10 + (text_[at_++] - '0');
    return value;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// 0 < digits <= 15, the last one not "0" (trailing zeros are never shown).
bool IsSignificandTail(std::string_view digits) {
  // Only the last digit and the character set are tested here; the callers bound the length.
  return !digits.empty() && AllDigits(digits) && digits.back() != '0';
}

bool IsFixed(std::string_view text, char separator) {
  const std::size_t dot = text.find(separator);
  // Without a separator `dot` is npos, and the whole text is taken as the integer part.
  const std::string_view whole = text.substr(0, dot);
  if (whole.empty() || whole.size() > 15 || !AllDigits(whole)) return false;
  if (whole.size() > 1 && whole.front() == '0') return false;
  if (dot == std::string_view::npos) return true;
  const std::string_view fraction = text.substr(dot + 1);
  if (!IsSignificandTail(fraction)) return false;
  // A lone 0 before the separator is no significant digit, so only other integer parts count
  // towards the 15.
  if (whole != "0") return whole.size() + fraction.size() <= 15;
  // Below 1: at least 0.0001, so three zeros at most before the first digit.
  const std::size_t zeros = fraction.find_first_not_of('0');
  // The fraction's last digit is not 0, so a nonzero digit is always found. "0,00012" has 3 zeros
  // and passes; "0,00001" has 4 and must be written "1E-5".
  return zeros <= 3 && fraction.size() - zeros <= 15;
}

bool IsScientific(std::string_view text, char separator) {
  const std::size_t e = text.find('E');
  if (e == std::string_view::npos) return false;
  const std::string_view mantissa = text.substr(0, e);
  std::string_view exponent = text.substr(e + 1);
  if (mantissa.empty() || mantissa.front() < '1' || mantissa.front() > '9') return false;
  if (mantissa.size() > 1) {
    // 16 characters are the leading digit, the separator and 14 more digits, 15 significant ones
    // in all.
    if (mantissa[1] != separator || mantissa.size() > 16) return false;
    if (!IsSignificandTail(mantissa.substr(2))) return false;
  }
  const bool negative = exponent.starts_with('-');
  if (negative) exponent.remove_prefix(1);
  if (exponent.empty() || exponent.size() > 3 || exponent.front() == '0' || !AllDigits(exponent))
    return false;
  // Three digits at most, so an int holds it. "1E15" and "1E-5" pass, while "1E14" and "1E-4"
  // belong to fixed notation.
  int value = 0;
  for (const char c : exponent) value = value * 10 + (c - '0');
  // Fixed notation covers 10^-4 <= |x| < 10^15.
  return negative ? value >= 5 : value >= 15;
}

// The spacing tells the kinds apart: no connector occurs inside another, so the order of the
// search does not matter.
constexpr std::array<std::pair<std::string_view, ResultKind>, 4> kConnectors = {{
    {" + i * ", ResultKind::kCubicPlus},
    {" - i * ", ResultKind::kCubicMinus},
    {"   +  i * ", ResultKind::kQuadraticPlus},
    {"   -  i * ", ResultKind::kQuadraticMinus},
}};

}  // namespace

std::optional<GrammaticalNumber> ReadGrammar(std::string_view text, char separator) {
  Reader reader(text);
  reader.Spaces();
  const char sign = reader.Sign();
  const std::string_view whole = reader.Digits();
  std::string_view fraction;
  const bool has_separator = reader.Take(separator);
  if (has_separator) fraction = reader.Digits();
  // A separator alone counts as zero, but "-", "E5" and a blank text have no mantissa and are
  // rejected.
  if (whole.empty() && !has_separator) return std::nullopt;
  char exponent_sign = 0;
  long exponent = 0;
  if (reader.Take('E') || reader.Take('e')) {
    exponent_sign = reader.Sign();
    exponent = reader.ExponentValue();
  }
  reader.Spaces();
  if (!reader.AtEnd()) return std::nullopt;

  GrammaticalNumber number;
  if (sign == '-') number.c_text += '-';
  // The point is written whatever `separator` was, and an empty integer part becomes 0, so ",5"
  // gives "0.5e0".
  number.c_text.append(whole.empty() ? "0" : whole).append(".").append(fraction);
  number.c_text.append(exponent_sign == '-' ? "e-" : "e").append(std::to_string(exponent));
  std::string digits = std::string(whole) + std::string(fraction);
  const std::size_t first = digits.find_first_not_of('0');
  // Trailing zeros count: "0,0120" gives the digits 00120, of which 3 are significant.
  number.significant_digits = first == std::string::npos ? 0 : digits.size() - first;
  return number;
}

bool IsShownNumber(std::string_view text, char separator) {
  if (text.size() > 23) return false;
  if (text == "0") return true;
  if (text.starts_with('-')) text.remove_prefix(1);
  if (text == "0") return false;  // negative zero is shown as "0"
  return IsFixed(text, separator) || IsScientific(text, separator);
}

ResultKind ClassifyResult(std::string_view text, char separator, std::string* pair_parts) {
  if (IsShownNumber(text, separator)) return ResultKind::kNumber;
  if (text == kEveryNumberSolves || text == kNoSolution) return ResultKind::kVerdict;
  for (const auto& [connector, kind] : kConnectors) {
    const std::size_t at = text.find(connector);
    if (at == std::string_view::npos) continue;
    const std::string_view real = text.substr(0, at);
    const std::string_view imaginary = text.substr(at + connector.size());
    if (IsShownNumber(real, separator) && IsShownNumber(imaginary, separator)) {
      // The sign between the halves is left out, so "1 + i * 2" and "1 - i * 2" both give "1|2".
      // For any other kind `pair_parts` is left untouched.
      if (pair_parts) *pair_parts = std::string(real) + '|' + std::string(imaginary);
      return kind;
    }
  }
  return ResultKind::kNone;
}

}  // namespace cubic::fuzz
