// cubic-batch's reading of CSV input on arbitrary bytes (the whole input
// file): it is refused as a whole only for its header; else every record
// gives one row, the rows do not depend on how the input arrives nor on the
// number of threads, and the CSV written from a clean input, with its own
// delimiter and with any other, reads back to the same CSV and the same
// texts.
#include <optional>
#include <string>
#include <string_view>

#include "batch/pipeline.h"
#include "solver/decimal_separator.h"
#include "solver/extended.h"
#include "tests/batch/string_streams.h"
#include "tests/fuzz/fuzz_check.h"

namespace cubic::fuzz {
namespace {

using batch::Format;

struct Result {
  std::string rows;
  std::size_t rejected = 0;
  std::string refusal;  // the IoError's message, when the input was refused
};

struct Way {
  Format input = Format::kCsv;
  Format output = Format::kJsonLines;
  std::size_t chunk = 65536;
  std::size_t jobs = 1;
  std::optional<char> delimiter = std::nullopt;
};

Result Run(const std::string& input, const Way& way) {
  batch::StringSource source(input, way.chunk);
  batch::StringSink output;
  const auto writer = batch::MakeRowWriter(way.output);
  batch::RunSettings settings;
  settings.input_format = way.input;
  settings.jobs = way.jobs;
  settings.delimiter = way.delimiter;
  Result result;
  try {
    result.rejected = batch::RunBatch(source, output, *writer, settings).rejected;
  } catch (const batch::IoError& error) {
    result.refusal = error.what();
  }
  result.rows = output.Text();
  return result;
}

void CheckCsv(const std::string& input) {
  const Result first = Run(input, {});
  if (!first.refusal.empty()) {
    Check(first.rows.empty(), "rows before a refusal", first.rows);
    Check(first.refusal.find("header") != std::string::npos,
          "refused for something else than the header", first.refusal);
    return;
  }
  Check(first.rows.empty() || first.rows.ends_with('\n'), "the last row is not ended", first.rows);
  const std::size_t chunk = 1 + input.size() % 7;
  const Result split = Run(input, {.chunk = chunk, .jobs = 2});
  Check(split.rows == first.rows && split.rejected == first.rejected,
        "the rows depend on how the input arrives or on the threads", input);

  // Rows are solved, the columns not read first, or input errors; the
  // count of the latter adds up.
  std::size_t errors = 0;
  bool echoed = false;
  for (std::size_t at = 0; at < first.rows.size();) {
    const std::size_t end = first.rows.find('\n', at);
    const std::string_view row(first.rows.data() + at, end - at);
    if (row.starts_with("{\"error\":{\"class\":\"InputError\",\"message\":\"line ")) {
      ++errors;
    } else {
      echoed = echoed || !row.starts_with("{\"A\":\"");
      Check(row.starts_with("{\"") && row.find("\"A\":\"") != std::string_view::npos,
            "a row that is neither solved nor an input error", row);
    }
    at = end + 1;
  }
  Check(errors == first.rejected, "the count of rejected records is off", first.rows);

  if (first.rejected != 0) return;
  // The CSV written from it, its columns included, reads back to itself
  // and to the same rows.
  const Result own = Run(input, {.output = Format::kCsv});
  Check(Run(own.rows, {.output = Format::kCsv, .chunk = chunk}).rows == own.rows,
        "the CSV written does not read back to itself", own.rows);
  Check(Run(own.rows, {.chunk = chunk}).rows == first.rows,
        "the CSV written reads back to other rows", own.rows);
  // JSON Lines input carries no columns into CSV.
  if (echoed) return;
  // The texts read, written as CSV with a delimiter of their own; read
  // back, its header tells that delimiter.
  const std::string_view delimiters = batch::kCsvDelimiters;
  const Way to_csv = {.input = Format::kJsonLines,
                      .output = Format::kCsv,
                      .delimiter = delimiters[input.size() % delimiters.size()]};
  const Result csv = Run(first.rows, to_csv);
  const Result again = Run(csv.rows, {.output = Format::kCsv, .chunk = chunk});
  Check(again.refusal.empty() && again.rows == csv.rows, "the CSV written does not read back",
        csv.rows + "\n---\n" + again.rows);
  Check(Run(csv.rows, {.chunk = chunk}).rows == first.rows,
        "the CSV written reads back to other texts", csv.rows);
}

}  // namespace
}  // namespace cubic::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cubic::InitFloatingPoint();
  cubic::SetLocaleDecimalSeparator(",");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cubic::fuzz::CheckCsv(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
