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
  // memory runs out.
  bool Answer(const Record& record, std::string& out);

  // As Answer, but a record that memory does not suffice for becomes the
  // InputError "line N: too long to hold in memory"; whatever of its row was
  // written is taken back first.
  bool AnswerWithinMemory(const Record& record, std::string& out);

 private:
  // Answer without giving back what the record took.
  bool RowOf(const Record& record, std::string& out);
  bool Reject(const Record& record, std::string_view reason, std::string& out);
  bool Decode(const Record& record);
  // Gives back the storage of every long text held, once its row is
  // written or memory ran short for it: long records are answered on the
  // calling thread, and with workers that thread may answer no other record
  // for long, so it keeps nothing of them that one thread alone would not.
  void GiveBackLongTexts();

  Format format_;
  const CsvLayout& layout_;
  const RowWriter& writer_;
  CoefficientTexts coefficients_;
  FieldTexts fields_;
  Failure failure_;
  std::string why_;
};

}  // namespace cubic::batch
