// cubic-batch's reading of CSV input on arbitrary bytes (the whole input
// file): it is refused as a whole only for its header (or as UTF-16); else
// every record gives one row, the rows do not depend on how the input
// arrives nor on the number of threads, and the CSV written from a clean
// input reads back to the same CSV.
#include <string>
#include <string_view>

#include "batch/pipeline.h"
#include "solver/decimal_separator.h"
#include "solver/extended.h"
#include "tests/batch/string_streams.h"
#include "tests/fuzz/fuzz_check.h"

namespace cubic::fuzz {
namespace {

struct Result {
  std::string rows;
  std::size_t rejected = 0;
  std::string refusal;  // the IoError's message, when the input was refused
};

Result Run(const std::string& input, batch::Format format, std::size_t chunk,
           std::size_t jobs = 1) {
  batch::StringSource source(input, chunk);
  batch::StringSink output;
  const auto writer = batch::MakeRowWriter(format);
  batch::RunSettings settings;
  settings.input_format = batch::Format::kCsv;
  settings.jobs = jobs;
  Result result;
  try {
    result.rejected = batch::RunBatch(source, output, *writer, settings);
  } catch (const batch::IoError& error) {
    result.refusal = error.what();
  }
  result.rows = output.Text();
  return result;
}

void CheckCsv(const std::string& input) {
  const Result first = Run(input, batch::Format::kJsonLines, 65536);
  if (!first.refusal.empty()) {
    Check(first.rows.empty(), "rows before a refusal", first.rows);
    Check(first.refusal.find("header") != std::string::npos ||
              first.refusal.find("UTF-16") != std::string::npos,
          "refused for something else than the header or UTF-16", first.refusal);
    return;
  }
  Check(first.rows.empty() || first.rows.ends_with('\n'), "the last row is not ended", first.rows);
  const std::size_t chunk = 1 + input.size() % 7;
  const Result split = Run(input, batch::Format::kJsonLines, chunk, 2);
  Check(split.rows == first.rows && split.rejected == first.rejected,
        "the rows depend on how the input arrives or on the threads", input);

  // Rows start with {"A": or are input errors; the count of the latter adds up.
  std::size_t errors = 0;
  for (std::size_t at = 0; at < first.rows.size();) {
    const std::size_t end = first.rows.find('\n', at);
    const std::string_view row(first.rows.data() + at, end - at);
    if (row.starts_with("{\"error\":{\"class\":\"InputError\",\"message\":\"line ")) {
      ++errors;
    } else {
      Check(row.starts_with("{\"A\":\""), "a row that is neither solved nor an input error", row);
    }
    at = end + 1;
  }
  Check(errors == first.rejected, "the count of rejected records is off", first.rows);

  if (first.rejected != 0) return;
  const Result csv = Run(input, batch::Format::kCsv, 65536);
  const Result again = Run(csv.rows, batch::Format::kCsv, chunk);
  Check(again.refusal.empty() && again.rows == csv.rows, "the CSV written does not read back",
        csv.rows + "\n---\n" + again.rows);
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
