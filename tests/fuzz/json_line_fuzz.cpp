// The reading of one JSON line on arbitrary bytes, against nlohmann-json as
// the reference: the line is accepted exactly when nlohmann reads it as an
// object whose members "A" to "D" are strings, and then with the same four
// texts. The reader differs from nlohmann where it means to, and only there:
// - numbers are never converted, so any size of them is accepted where they
//   are ignored (nlohmann is given them as 0);
// - a coefficient that appears twice is refused (nlohmann keeps the last);
// - a coefficient's text that holds U+0000 is refused;
// - nesting deeper than kMaxNesting levels is refused;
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

void CheckLine(std::string_view line) {
  batch::CoefficientTexts texts;
  std::string why;
  const bool accepted = batch::ReadEquationLine(line, texts, why);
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
  bool reference = object.is_object();
  for (std::size_t i = 0; i < texts.size() && reference; ++i) {
    const auto member = object.find(std::string(kCoefficientColumns[i]));
    reference = member == object.end() || member->is_string();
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
  if (std::any_of(kCoefficientColumns.begin(), kCoefficientColumns.end(),
                  [&object](std::string_view name) {
                    const std::string text = object.value(std::string(name), std::string());
                    return text.find('\0') != std::string::npos;
                  })) {
    Check(!accepted, "a NUL in a coefficient's text let by", shown);
    return;
  }
  Check(accepted, "refused a line the reference reads", shown);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string name(kCoefficientColumns[i]);
    Check(texts[i] == object.value(name, std::string()), "another text than the reference's",
          shown + " at " + name);
  }
  CheckRow(texts, shown);
}

}  // namespace
}  // namespace cubic::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cubic::fuzz::CheckLine(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
