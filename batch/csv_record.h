// One CSV record read as an equation, beside json_line.h: the header that
// names the columns, then each record's fields.
//
// CSV input is RFC 4180 with ";", "," or a tab between fields: a header
// naming the columns (after Excel's "sep=;" line, if any), then one
// equation a record. A field in double quotes may hold the delimiter, CR,
// LF and doubled quotes; only a quote at a field's start opens one.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "batch/json_line.h"

namespace cubic::batch {

// What a CSV input's header said; the same for every record.
struct CsvLayout {
  char delimiter = ';';
  std::size_t field_count = 0;
  // The field index of A, B, C and D.
  std::array<std::size_t, 4> columns{};
  // The other columns, in the header's order: their indexes and names as
  // the header has them. A column named like one of the results is not
  // among them: the row writes its own.
  std::vector<std::size_t> others;
  std::vector<std::string> other_names;
};

// Excel's first line that names the delimiter, "sep=;" (also "sep=," and
// "sep=" and a tab): that delimiter, else 0.
char DelimiterLine(std::string_view record);

// Reads a header record with the first of `delimiters` under which each of
// A, B, C and D names exactly one field, ignoring ASCII case and the spaces
// and tabs around the name. Returns false with `why` set as the delimiter
// under which it names the most of them tells it (the first on a tie), e.g.
//   "the CSV header has no column \"D\"", "the CSV header names \"A\" twice",
//   "malformed CSV header: " and a malformed field as ReadCsvEquation tells it;
// and when it names none, with the fields under the delimiter that splits
// it the most, each cut short: "the CSV header names none of the columns
// A, B, C and D when split at \";\", \",\" or a tab; split at \",\" it holds
// \"x\", \"y z\"" (without "when split at" for one delimiter).
bool ReadCsvHeader(std::string_view record, std::string_view delimiters, CsvLayout& layout,
                   std::string& why);

struct CsvEquation {
  CoefficientTexts texts;
  std::vector<std::string> others;  // the texts of the layout's other columns
};

enum class CsvRead { kEquation, kBlank, kFault };

// Reads a data record of the layout's fields: the coefficients' texts (a
// text that the CSV output guarded against formula execution, see
// NeedsFormulaGuard, without its "'") and the other columns' texts, which
// may hold any bytes. kBlank for a record whose fields are all empty or
// blank. kFault with `why` set to the first fault, counting columns in bytes
// from 1: a NUL or a byte that is not UTF-8 within a coefficient's field
// first, then e.g.
//   "quote inside an unquoted field at column 3"
//   "text after a closing quote at column 7"
//   "quoted field from column 5 not closed"
//   "2 fields where the header has 14"
CsvRead ReadCsvEquation(std::string_view record, const CsvLayout& layout, CsvEquation& equation,
                        std::string& why);

}  // namespace cubic::batch
