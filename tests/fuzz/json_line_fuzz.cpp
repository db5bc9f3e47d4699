// The reading of one JSON line on arbitrary bytes, against nlohmann-json as
// the reference: the line is accepted exactly when nlohmann reads it as an
// object whose members "A" to "D" are strings, numbers or null, and then
// with the same four texts (a number's as written, seen through nlohmann as
// a string of it; null's empty), and the other members handed back are, read
// as an object, the object's own but those named like a result. The reader
// differs from nlohmann where it means to, and only there:
// - numbers are never converted, so any size of them is accepted (nlohmann
//   is given them as 0, or as strings where their texts are compared);
// - a coefficient that appears twice is refused (nlohmann keeps the last);
// - a coefficient's text that holds U+0000 is refused;
// - nesting deeper than kMaxNesting levels is refused;
// - a byte-order mark opening the line is refused (the record reader drops
//   it before the line is read);
// - a byte that is no text is refused before anything else, the first of
//   them, as FindTextFault tells (nlohmann ends the input at a NUL byte).
// The texts read then go out in a row, which must be nlohmann's compact dump
// of the same object.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "batch/json_line.h"
#include "batch/text_check.h"
#include "batch/writers.h"
#include "solver/field_names.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/json_numbers.h"

namespace cubic::fuzz {
namespace {

using Json = nlohmann::json;

// What nlohmann's events tell of the outer object beyond its value: the
// deepest nesting, and whether a coefficient's name comes twice.
class Shape : public nlohmann::json_sax<Json> {
 public:
  std::size_t deepest = 0;
  bool repeated_coefficient = false;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Open(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    if (depth_ != 1) return true;
    for (std::size_t i = 0; i < kCoefficientColumns.size(); ++i) {
      if (name != kCoefficientColumns[i]) continue;
      repeated_coefficient = repeated_coefficient || seen_[i];
      seen_[i] = true;
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool Open() {
    deepest = std::max(deepest, ++depth_);
    return true;
  }
  bool Close() {
    --depth_;
    return true;
  }

  std::size_t depth_ = 0;
  std::array<bool, 4> seen_{};
};

// The row of the texts read, with a failure that quotes the first, is what
// nlohmann writes for the same object.
void CheckRow(const batch::CoefficientTexts& texts, const std::string& shown) {
  FieldTexts fields;
  nlohmann::ordered_json reference;
  for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
    if (i < texts.size()) fields.SetText(static_cast<Field>(i), texts[i]);
    reference[std::string(kFieldNames[i].column)] = fields.View(static_cast<Field>(i));
  }
  const batch::Failure failure = {"EConvertError",
                                  "'" + texts[0] + "' is not a valid floating point value"};
  reference[std::string(batch::kErrorColumn)] = {{"class", failure.class_name},
                                                 {"message", failure.message}};
  std::string row;
  batch::JsonLinesWriter().Solved(row, {}, fields, &failure);
  Check(row == reference.dump() + "\n", "a row that is not nlohmann's", shown + " -> " + row);
}

// The members handed back, read as an object, are the line's own, in their
// order, but the coefficients and those named like a result.
void CheckOthers(const std::string& zeroed, const std::string& others, const std::string& shown) {
  using Ordered = nlohmann::ordered_json;
  Ordered expected = Ordered::parse(zeroed);
  for (const FieldNames& names : kFieldNames) expected.erase(std::string(names.column));
  expected.erase(std::string(batch::kErrorColumn));
  const Ordered read = Ordered::parse(WithNumbersAsZero("{" + others + "}"), nullptr, false);
  Check(read == expected, "other members than the line's", shown + " -> " + others);
}

void CheckLine(std::string_view line) {
  batch::LineEquation equation;
  std::string why;
  const bool accepted = batch::ReadEquationLine(line, equation, why);
  const std::string shown = Escaped(line) + " -> " + (accepted ? "accepted" : why);
  Check(accepted == why.empty(), "a reason without a rejection, or none with one", shown);
  // Bytes that are no text are told first, the first of them.
  if (const auto fault = batch::FindTextFault(line)) {
    Check(!accepted && why == batch::DescribeTextFault(*fault), "a byte that is no text let by",
          shown);
    return;
  }

  const std::string zeroed = WithNumbersAsZero(line);
  const Json object = Json::parse(zeroed, nullptr, false);
  // A byte-order mark that opens a line is the record reader's to drop.
  bool reference = object.is_object() && !line.starts_with("\xEF\xBB\xBF");
  for (std::size_t i = 0; i < kCoefficientColumns.size() && reference; ++i) {
    const auto member = object.find(std::string(kCoefficientColumns[i]));
    reference =
        member == object.end() || member->is_string() || member->is_number() || member->is_null();
  }
  if (!reference) {
    Check(!accepted, "accepted a line the reference refuses", shown);
    return;
  }
  Shape shape;
  Json::sax_parse(zeroed, &shape);
  const bool too_deep = shape.deepest > batch::kMaxNesting;
  if (shape.repeated_coefficient || too_deep) {
    // The reference keeps the last of two members of one name, and its
    // kind: the reader may have refused the first one already.
    Check(!accepted, "a coefficient read twice, or nesting beyond the limit", shown);
    return;
  }
  const Json as_strings = Json::parse(WithNumbersAsStrings(line));
  batch::CoefficientTexts texts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto member = as_strings.find(std::string(kCoefficientColumns[i]));
    if (member != as_strings.end() && member->is_string()) texts[i] = *member;
  }
  if (std::any_of(texts.begin(), texts.end(),
                  [](const std::string& text) { return text.find('\0') != std::string::npos; })) {
    Check(!accepted, "a NUL in a coefficient's text let by", shown);
    return;
  }
  Check(accepted, "refused a line the reference reads", shown);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string name(kCoefficientColumns[i]);
    const auto member = object.find(name);
    const bool written = member != object.end() && !member->is_string();
    Check(equation.texts[i] == texts[i] && equation.written[i] == (!written            ? ""
                                                                   : member->is_null() ? "null"
                                                                                       : texts[i]),
          "another text than the reference's", shown + " at " + name);
  }
  CheckOthers(zeroed, equation.others, shown);
  CheckRow(equation.texts, shown);
}

}  // namespace
}  // namespace cubic::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cubic::fuzz::CheckLine(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
