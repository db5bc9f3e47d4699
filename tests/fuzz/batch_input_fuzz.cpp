// cubic-batch's reading of its input on arbitrary bytes (the whole input
// file): every line that is not blank gives exactly one row, in input order,
// each a JSON object, as nlohmann-json writes it: the echoed coefficient
// texts of the line with well-formed results, or the line's input error; and
// the rows do not depend on how the input arrives nor on the number of
// threads.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/pipeline.h"
#include "batch/writers.h"
#include "solver/decimal_separator.h"
#include "solver/extended.h"
#include "solver/field_names.h"
#include "tests/batch/string_streams.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/json_numbers.h"
#include "tests/fuzz/number_grammar.h"

namespace cubic::fuzz {
namespace {

using Json = nlohmann::ordered_json;

struct InputLine {
  std::size_t number;
  std::string_view text;
};

// The lines that call for a row: split at "\n", without one "\r" at the
// end, without a byte-order mark opening it, and not blank.
std::vector<InputLine> LinesToAnswer(std::string_view input) {
  std::vector<InputLine> lines;
  std::size_t number = 0;
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    std::string_view text = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    ++number;
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (text.find_first_not_of(" \t") != std::string_view::npos) lines.push_back({number, text});
  }
  return lines;
}

std::string Run(const std::string& input, std::size_t chunk, batch::Format format,
                std::size_t* rejected = nullptr, std::size_t jobs = 1) {
  batch::StringSource source(input, chunk);
  batch::StringSink output;
  const auto writer = batch::MakeRowWriter(format);
  batch::RunSettings settings;
  settings.jobs = jobs;
  const std::size_t count = batch::RunBatch(source, output, *writer, settings).rejected;
  if (rejected) *rejected = count;
  return output.Text();
}

constexpr std::string_view kArithmeticFailures[][2] = {
    {"EInvalidOp", "Invalid floating point operation"},
    {"EZeroDivide", "Floating point division by zero"},
    {"EOverflow", "Floating point overflow"},
};

// A solved line as JSON, with every number outside strings read as a string
// of its text: a coefficient's number is read as that text, and nlohmann
// refuses those beyond the double range.
Json ParseEquation(std::string_view text) {
  return Json::parse(WithNumbersAsStrings(text), nullptr, false);
}

void CheckSolvedRow(const Json& row, const InputLine& line) {
  const std::string where = "line " + std::to_string(line.number) + ": " + row.dump();
  // The members, all strings (but a coefficient written as null), in the
  // order of the columns, then "error".
  std::size_t i = 0;
  for (const auto& [name, value] : row.items()) {
    if (i < kFieldNames.size()) {
      Check(name == kFieldNames[i].column && (value.is_string() || (i < 4 && value.is_null())),
            "a row's members are out of order", where);
    } else {
      Check(name == batch::kErrorColumn && i == kFieldNames.size(), "a row has other members",
            where);
    }
    ++i;
  }
  Check(i == kFieldNames.size() + 1, "a row lacks members", where);

  // The echoed texts are the line's own.
  const Json equation = ParseEquation(line.text);
  Check(equation.is_object(), "a row solved from a line that is no JSON object", where);
  for (std::size_t k = 0; k < 4; ++k) {
    const std::string name(kFieldNames[k].column);
    // A coefficient is echoed as written (a number as its text here); a
    // missing one is empty.
    const auto member = equation.find(name);
    Check(row[name] == (member != equation.end() ? *member : Json("")),
          "a row echoes another text than its line's", where);
  }
  for (std::size_t k = 4; k < kFieldNames.size(); ++k) {
    const std::string text = row[std::string(kFieldNames[k].column)];
    Check(text.empty() || ClassifyResult(text, '.') != ResultKind::kNone, "a malformed result text",
          where);
  }
  const Json& error = row[std::string(batch::kErrorColumn)];
  if (error.is_null()) return;
  Check(error.is_object() && error.size() == 2 && error["class"].is_string() &&
            error["message"].is_string(),
        "a malformed error", where);
  const std::string kind = error["class"];
  const std::string message = error["message"];
  bool known = false;
  for (const auto& [known_kind, known_message] : kArithmeticFailures) {
    known = known || (kind == known_kind && message == known_message);
  }
  // A text that is no number is quoted whole.
  for (std::size_t k = 0; k < 4 && kind == "EConvertError"; ++k) {
    const Json& echoed = row[std::string(kFieldNames[k].column)];
    const std::string text = echoed.is_string() ? echoed.get<std::string>() : "";
    known = known || message == "'" + text + "' is not a valid floating point value";
  }
  Check(known, "a solved row with an unknown failure", where);
}

void CheckRows(const std::string& input) {
  std::size_t rejected = 0;
  std::string output;
  try {
    output = Run(input, 65536, batch::Format::kJsonLines, &rejected);
  } catch (const batch::IoError&) {
    // Refused as a whole: only an input that starts like UTF-16, after the
    // UTF-8 byte-order mark that the line reader drops.
    std::string_view start = input;
    if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
    const bool utf16 = start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF") ||
                       (start.size() >= 2 && (start[0] == '\0') != (start[1] == '\0'));
    Check(utf16, "an input refused as a whole that is no UTF-16", input);
    return;
  }
  // Lines split across reads, CRLF pairs and byte-order marks included.
  const std::size_t chunk = 1 + input.size() % 7;
  Check(Run(input, chunk, batch::Format::kJsonLines) == output,
        "the rows depend on how the input arrives", input);
  std::size_t rejected_on_threads = 0;
  Check(Run(input, chunk, batch::Format::kJsonLines, &rejected_on_threads, 2) == output &&
            rejected_on_threads == rejected,
        "the rows depend on the number of threads", input);
  // The CSV writer on the same input, for the sanitizers' sake.
  Check(Run(input, chunk, batch::Format::kCsv).starts_with("A,B,C,D,"), "no CSV header", input);

  const std::vector<InputLine> lines = LinesToAnswer(input);
  Check(output.empty() || output.ends_with('\n'), "the last row is not ended", output);
  std::size_t row_count = 0;
  std::size_t input_errors = 0;
  std::string_view rows = output;
  while (!rows.empty()) {
    const std::size_t end = rows.find('\n');
    const std::string_view text = rows.substr(0, end);
    rows.remove_prefix(end + 1);
    Check(row_count < lines.size(), "more rows than lines", output);
    const InputLine& line = lines[row_count++];
    // A solved row starts with the line's other members as written (which
    // the JSON line's own target checks), then what the tool writes, where
    // a coefficient's number is read as its text.
    const std::size_t own = text.rfind("\"A\":");
    if (own != std::string_view::npos) {
      Check(own == 1 || text[own - 1] == ',', "the echoed members are not whole", text);
      const std::string written = WithNumbersAsStrings("{" + std::string(text.substr(own)));
      const Json row = Json::parse(written, nullptr, false);
      Check(row.is_object() && row.dump() == written,
            "a row that is not nlohmann's compact dump of itself", text);
      CheckSolvedRow(row, line);
      continue;
    }
    const Json row = Json::parse(text, nullptr, false);
    Check(row.is_object() && row.dump() == text,
          "a row that is not nlohmann's compact dump of itself", text);
    ++input_errors;
    const std::string expected_start = "line " + std::to_string(line.number) + ": ";
    Check(row.size() == 1 && row["error"].is_object() && row["error"]["class"] == "InputError" &&
              row["error"]["message"].is_string() &&
              row["error"]["message"].get<std::string>().starts_with(expected_start),
          "an input error for another line", std::string(text) + " for " + expected_start);
  }
  Check(row_count == lines.size(), "fewer rows than lines", output);
  Check(input_errors == rejected, "the count of rejected lines is off", output);
}

}  // namespace
}  // namespace cubic::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cubic::InitFloatingPoint();
  cubic::SetLocaleDecimalSeparator(".");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cubic::fuzz::CheckRows(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
