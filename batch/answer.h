// One record of the input turned into its row: read as an equation, solved,
// written; or rejected as an InputError row that names its line.
#pragma once

#include <string>
#include <string_view>

#include "batch/input.h"
#include "batch/writers.h"

namespace cubic::batch {

// Each thread that answers records holds one: it keeps the storage of one
// record's texts for the next.
class RecordAnswerer {
 public:
  RecordAnswerer(Format format, const CsvLayout& layout, const RowWriter& writer)
      : format_(format), layout_(layout), writer_(writer) {}

  // Appends the row of `record` to `out`, or nothing for a blank record.
  // Returns false when the row is an InputError. Throws std::bad_alloc when
  // memory runs out, with part of the row appended.
  bool Answer(const Record& record, std::string& out);

 private:
  bool Reject(const Record& record, std::string_view reason, std::string& out);
  bool Decode(const Record& record);

  Format format_;
  const CsvLayout& layout_;
  const RowWriter& writer_;
  LineEquation equation_;
  FieldTexts fields_;
  Failure failure_;
  std::string why_;
};

}  // namespace cubic::batch
