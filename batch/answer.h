// One record of the input turned into its row: read as an equation, solved,
// written; or rejected as an InputError row that names its line.
#pragma once

#include <string>
#include <string_view>

#include "batch/csv_record.h"
#include "batch/json_line.h"
#include "batch/record_reader.h"
#include "batch/writers.h"

namespace cubic::batch {

// The decimal separator that is not in force: "." for ",", else ",".
char OtherDecimalSeparator();

// What a run counts besides its rows: InputError rows, and rows whose
// coefficients all read as numbers only with OtherDecimalSeparator().
struct Counts {
  std::size_t rejected = 0;
  std::size_t other_separator = 0;

  Counts& operator+=(const Counts& more) {
    rejected += more.rejected;
    other_separator += more.other_separator;
    return *this;
  }
};

// Each thread that answers records holds one, its storage kept from record
// to record.
class RecordAnswerer {
 public:
  RecordAnswerer(Format format, const CsvLayout& layout, const RowWriter& writer)
      : format_(format), layout_(layout), writer_(writer) {}

  // Appends the row of `record` to `out` (none for a blank record), then
  // counts it. Throws std::bad_alloc, with nothing counted, when memory runs out.
  void Answer(const Record& record, std::string& out, Counts& counts);

 private:
  void Reject(const Record& record, std::string_view reason, std::string& out, Counts& counts);

  Format format_;
  const CsvLayout& layout_;
  const RowWriter& writer_;
  LineEquation line_;
  CsvEquation csv_;
  FieldTexts fields_;
  Failure failure_;
  std::string why_;
};

}  // namespace cubic::batch
