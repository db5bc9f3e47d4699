#include "tools/equation_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "solver/field_names.h"
#include "tools/plain_line.h"
#include "tools/text_check.h"

namespace cubic::batch {
namespace {

using Json = nlohmann::json;

// nlohmann's text is "[json.exception.parse_error.101] parse error at line 1,
// column 9: syntax error while parsing object - unexpected end of input;
// expected '}'", sometimes with "; last read: '<token>'" before the
// "expected" part. The line and column are ours to give; the token may be
// megabytes of the input, so only the reason and the expectation are kept.
std::string DescribeSyntaxError(std::size_t column, std::string_view message) {
  std::string why = "invalid JSON at column " + std::to_string(column);
  const std::size_t dash = message.find(" - ");
  if (dash == std::string_view::npos) return why;
  std::string_view reason = message.substr(dash + 3);
  constexpr std::string_view kLastRead = "; last read: '";
  const std::size_t last_read = reason.find(kLastRead);
  why += ": ";
  if (last_read == std::string_view::npos) return why += reason;
  why += reason.substr(0, last_read);
  const std::size_t expected = reason.rfind("'; expected ");
  if (expected != std::string_view::npos && expected >= last_read + kLastRead.size()) {
    why += reason.substr(expected + 1);
  }
  return why;
}

// nlohmann-json's id for a number beyond the double range, such as 1e999,
// wherever it stands: the parser stops there even in a member we ignore.
constexpr int kNumberOverflow = 406;

// `end` is the column of the number's last character.
std::string DescribeNumberOverflow(std::size_t end, std::string_view number) {
  constexpr std::size_t kShown = 24;
  const std::size_t start = end + 1 - std::min(number.size(), end);
  std::string why = "number out of range at column " + std::to_string(start) + ": ";
  if (number.size() <= kShown) return why += number;
  return why.append(number.substr(0, kShown)).append("...");
}

// A number beyond the double range, blanked out of a copy of the line for a
// second reading: the parser stops at such a number wherever it stands, but
// in a member that is not read it must not reject the line.
struct HugeNumber {
  std::size_t ordinal;   // among the line's numbers, from 0
  std::size_t position;  // just past its last character, as the parser counts
  std::string text;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNumberCharacter(char c) {
  return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// True when `text` is one JSON number and nothing else.
bool IsJsonNumber(std::string_view text) {
  std::size_t at = 0;
  const auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at > start;
  };
  if (at < text.size() && text[at] == '-') ++at;
  if (at < text.size() && text[at] == '0') {
    ++at;
  } else if (!digits()) {
    return false;
  }
  if (at < text.size() && text[at] == '.' && (++at, !digits())) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!digits()) return false;
  }
  return at == text.size();
}

// Replaces each number outside strings whose value is beyond the double
// range with "0" and blanks of the same length, so columns stay as they
// were, and lists them.
std::vector<HugeNumber> BlankHugeNumbers(std::string& line) {
  std::vector<HugeNumber> huge;
  std::size_t ordinal = 0;
  bool in_string = false;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    if (in_string) {
      if (c == '\\') {
        ++at;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
      continue;
    }
    if (c != '-' && !IsDigit(c)) continue;
    std::size_t end = at;
    while (end < line.size() && IsNumberCharacter(line[end])) ++end;
    const std::string text = line.substr(at, end - at);
    if (IsJsonNumber(text) && std::isinf(std::strtod(text.c_str(), nullptr))) {
      huge.push_back({ordinal, end, text});
      line.replace(at, text.size(), "0" + std::string(text.size() - 1, ' '));
    }
    ++ordinal;
    at = end - 1;
  }
  return huge;
}

// Takes the parser's events for one line. Returning false stops the parser
// at once; `why` then says what was wrong.
class EquationHandler {
 public:
  // `huge`: the numbers blanked out of the line for a second reading.
  EquationHandler(CoefficientTexts& texts, std::string& why,
                  const std::vector<HugeNumber>* huge = nullptr)
      : texts_(texts), why_(why), huge_(huge) {}

  bool null() { return NonString("null"); }
  bool boolean(bool) { return NonString("a boolean"); }
  bool number_integer(Json::number_integer_t) { return Number(); }
  bool number_unsigned(Json::number_unsigned_t) { return Number(); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return Number(); }
  bool binary(Json::binary_t&) { return NonString("binary data"); }

  bool string(Json::string_t& value) {
    if (depth_ == 1 && member_ >= 0) {
      texts_[static_cast<std::size_t>(member_)] = std::move(value);
      member_ = -1;
      return true;
    }
    return NonString("a string");
  }

  bool start_object(std::size_t) { return Open("an object"); }
  bool start_array(std::size_t) { return Open("an array"); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& name) {
    if (depth_ != 1) return true;
    member_ = -1;
    for (std::size_t i = 0; i < kCoefficientColumns.size(); ++i) {
      if (name != kCoefficientColumns[i]) continue;
      if (seen_[i]) return Reject("member \"" + name + "\" appears twice");
      seen_[i] = true;
      member_ = static_cast<int>(i);
    }
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token, const Json::exception& error) {
    wants_second_reading_ = error.id == kNumberOverflow && huge_ == nullptr && InIgnoredPlace();
    why_ = error.id == kNumberOverflow ? DescribeNumberOverflow(position, token)
                                       : DescribeSyntaxError(position, error.what());
    return false;
  }

  // The parser stopped at a number beyond the double range where nothing is
  // read: the line deserves a reading without such numbers.
  bool WantsSecondReading() const { return wants_second_reading_; }

  // Clears the texts of the members the line did not have.
  void ClearMissing() {
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (!seen_[i]) texts_[i].clear();
    }
  }

 private:
  bool Reject(std::string why) {
    why_ = std::move(why);
    return false;
  }

  // A value other than a string (of the given kind) is wrong as the line
  // itself or where a coefficient text belongs; elsewhere it is ignored.
  bool NonString(std::string_view kind) {
    if (depth_ == 0) return Reject("expected a JSON object, found " + std::string(kind));
    if (depth_ == 1 && member_ >= 0) {
      return Reject("member \"" +
                    std::string(kCoefficientColumns[static_cast<std::size_t>(member_)]) + "\" is " +
                    std::string(kind) + ", not a string");
    }
    return true;
  }

  // Neither the line itself nor a coefficient's value.
  bool InIgnoredPlace() const { return depth_ > 1 || (depth_ == 1 && member_ < 0); }

  bool Number() {
    const std::size_t ordinal = numbers_++;
    if (huge_ != nullptr && !InIgnoredPlace()) {
      for (const HugeNumber& number : *huge_) {
        if (number.ordinal == ordinal) {
          return Reject(DescribeNumberOverflow(number.position, number.text));
        }
      }
    }
    return NonString("a number");
  }

  bool Open(std::string_view kind) {
    if (depth_ == 0 && kind == "an object") {
      depth_ = 1;
      return true;
    }
    if (!NonString(kind)) return false;
    if (depth_ == kMaxNesting) {
      return Reject("nesting deeper than " + std::to_string(kMaxNesting) + " levels");
    }
    ++depth_;
    return true;
  }

  bool Close() {
    --depth_;
    return true;
  }

  CoefficientTexts& texts_;
  std::string& why_;
  std::size_t depth_ = 0;
  int member_ = -1;  // index of the coefficient whose value comes next
  std::array<bool, 4> seen_{};
  const std::vector<HugeNumber>* huge_;
  std::size_t numbers_ = 0;
  bool wants_second_reading_ = false;
};

}  // namespace

bool ReadEquationLine(std::string_view line, CoefficientTexts& texts, std::string& why) {
  if (const auto fault = FindTextFault(line)) {
    why = DescribeTextFault(*fault);
    return false;
  }
  if (ReadPlainEquationLine(line, texts)) return true;
  EquationHandler handler(texts, why);
  if (Json::sax_parse(line.data(), line.data() + line.size(), &handler)) {
    handler.ClearMissing();
    return true;
  }
  if (!handler.WantsSecondReading()) return false;
  std::string blanked(line);
  const std::vector<HugeNumber> huge = BlankHugeNumbers(blanked);
  EquationHandler second(texts, why, &huge);
  if (!Json::sax_parse(blanked.data(), blanked.data() + blanked.size(), &second)) return false;
  second.ClearMissing();
  return true;
}

}  // namespace cubic::batch
