#include "tools/equation_line.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tools/plain_line.h"
#include "tools/text_check.h"

namespace cubic::batch {
namespace {

using Json = nlohmann::json;

constexpr std::array<std::string_view, 4> kMemberNames = {"A", "B", "C", "D"};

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
      texts_[static_cast<std::size_t>(member_)] = value;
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
    for (std::size_t i = 0; i < kMemberNames.size(); ++i) {
      if (name != kMemberNames[i]) continue;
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
      return Reject("member \"" + std::string(kMemberNames[static_cast<std::size_t>(member_)]) +
                    "\" is " + std::string(kind) + ", not a string");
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

}  // namespace

bool ReadEquationLine(std::string_view line, CoefficientTexts& texts, std::string& why) {
  if (const auto fault = FindTextFault(line)) {
    const std::string column = std::to_string(fault->offset + 1);
    why = fault->kind == TextFault::Kind::kNulByte ? "NUL byte at column " + column
                                                   : "invalid UTF-8 at column " + column;
    return false;
  }
  if (ReadPlainEquationLine(line, texts)) return true;
  EquationHandler handler(texts, why);
  if (!Json::sax_parse(line.data(), line.data() + line.size(), &handler)) return false;
  handler.ClearMissing();
  return true;
}

}  // namespace cubic::batch
