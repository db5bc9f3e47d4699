#include "batch/equation_line.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "solver/field_names.h"
#include "batch/plain_line.h"
#include "batch/text_check.h"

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

// nlohmann-json's id for a number beyond the double range, such as 1e999:
// the parser stops there, so LineInput keeps such numbers from it where they
// are not read.
constexpr int kNumberOverflow = 406;

// `end` is the column of the number's last character.
std::string DescribeNumberOverflow(std::size_t end, std::string_view number) {
  constexpr std::size_t kShown = 24;
  const std::size_t start = end + 1 - std::min(number.size(), end);
  std::string why = "number out of range at column " + std::to_string(start) + ": ";
  if (number.size() <= kShown) return why += number;
  return why.append(number.substr(0, kShown)).append("...");
}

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

// Takes the parser's events for one line. Returning false stops the parser
// at once; `why` then says what was wrong.
class EquationHandler {
 public:
  EquationHandler(CoefficientTexts& texts, std::string& why) : texts_(texts), why_(why) {}

  bool null() { return NonString("null"); }
  bool boolean(bool) { return NonString("a boolean"); }
  bool number_integer(Json::number_integer_t) { return NonString("a number"); }
  bool number_unsigned(Json::number_unsigned_t) { return NonString("a number"); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return NonString("a number"); }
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
    why_ = error.id == kNumberOverflow ? DescribeNumberOverflow(position, token)
                                       : DescribeSyntaxError(position, error.what());
    return false;
  }

  // Neither the line itself nor a coefficient's value: whatever stands here
  // is not read.
  bool InIgnoredPlace() const { return depth_ > 1 || (depth_ == 1 && member_ < 0); }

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
};

// The line as the parser reads it, but with each number that stands where
// nothing is read replaced by a zero of the same length ("0", "-0", "0.0",
// "0.00", ...). Such a number's value is never converted, so no size of it
// (1.5e999) stops the reading, whatever the locale, and every column the
// parser tells stays as it was. The parser asks for a value's first
// character only after it has told the handler where the value stands, so
// the handler knows at that moment whether the value is read.
class LineInput {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  LineInput(std::string_view line, std::size_t at, const EquationHandler& handler)
      : line_(line), at_(at), handler_(&handler) {}

  char operator*() {
    if (at_ >= number_end_) {
      const char c = line_[at_];
      if (in_string_ || (c != '-' && !IsDigit(c))) return c;
      number_start_ = number_end_ = at_;
      while (number_end_ < line_.size() && IsNumberCharacter(line_[number_end_])) ++number_end_;
      zeroed_ = handler_->InIgnoredPlace() && IsJsonNumber(line_.substr(at_, number_end_ - at_));
    }
    if (!zeroed_) return line_[at_];
    const std::size_t offset = at_ - number_start_;
    if (number_end_ - number_start_ == 2) return "-0"[offset];
    return offset == 1 ? '.' : '0';
  }

  LineInput& operator++() {
    const char c = line_[at_++];
    if (escaped_) {
      escaped_ = false;
    } else if (in_string_ && c == '\\') {
      escaped_ = true;
    } else if (c == '"') {
      in_string_ = !in_string_;
    }
    return *this;
  }

  bool operator==(const LineInput& other) const { return at_ == other.at_; }

 private:
  std::string_view line_;
  std::size_t at_;
  const EquationHandler* handler_;
  bool in_string_ = false;
  bool escaped_ = false;
  // The number the parser reads now, or read last.
  std::size_t number_start_ = 0;
  std::size_t number_end_ = 0;
  bool zeroed_ = false;
};

}  // namespace

bool ReadEquationLine(std::string_view line, CoefficientTexts& texts, std::string& why) {
  if (const auto fault = FindTextFault(line)) {
    why = DescribeTextFault(*fault);
    return false;
  }
  if (ReadPlainEquationLine(line, texts)) return true;
  EquationHandler handler(texts, why);
  if (!Json::sax_parse(LineInput(line, 0, handler), LineInput(line, line.size(), handler),
                       &handler)) {
    return false;
  }
  handler.ClearMissing();
  return true;
}

}  // namespace cubic::batch
