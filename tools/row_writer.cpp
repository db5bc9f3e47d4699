/*
 * Makes a RowWriter that the caller owns: CSV for kCsv, JSON Lines for anything else.
 */
#include "tools/row_writer.h"

#include "tools/csv_writer.h"
#include "tools/jsonl_writer.h"

namespace cubic::batch {

std::unique_ptr<RowWriter> MakeRowWriter(Format format) {
  if (format == Format::kCsv) return std::make_unique<CsvWriter>();
  return std::make_unique<JsonLinesWriter>();
}

}  // namespace cubic::batch
