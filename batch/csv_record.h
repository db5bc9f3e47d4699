// One CSV record read as an equation, the twin of json_line.h. CSV input is
// RFC 4180 with ";", "," or a tab between fields: a header naming the
// columns, then one equation a record. A field in double quotes may hold
// the delimiter, CR, LF and doubled quotes; only a quote at a field's start
// opens one.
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
  std::array<std::size_t, 4> columns{};  // the field index of A, B, C and D
  // The other columns, in order, but those named like a result, which the
  // row writes anew: their indexes, and their names as the header has them.
  std::vector<std::size_t> others;
  std::vector<std::string> other_names;
};

// Excel's first line "sep=;" (or "," or a tab): that delimiter, else 0.
char DelimiterLine(std::string_view record);

// Reads a header with the first of `delimiters` under which each of A, B, C
// and D names one field (ASCII case and the blanks around a name aside).
// Otherwise returns false with `why` from the delimiter that names the most
// (the first on a tie): "the CSV header has no column \"D\"", "the CSV
// header names \"A\" twice", "malformed CSV header: " and the fault; or,
// when none names any, "the CSV header names none of the columns A, B, C and
// D when split at \";\", \",\" or a tab; split at \",\" it holds \"x\", \"y\"",
// the fields cut short, split at the delimiter that splits it the most.
bool ReadCsvHeader(std::string_view record, std::string_view delimiters, CsvLayout& layout,
                   std::string& why);

struct CsvEquation {
  CoefficientTexts texts;
  std::vector<std::string> others;  // the texts of the layout's other columns
};

enum class CsvRead { kEquation, kBlank, kFault };

// Reads a record of the layout: the coefficients' texts (without the "'"
// that the CSV output's formula guard put on, see NeedsFormulaGuard) and the
// other columns' texts, which may hold any bytes. kBlank when every field is
// empty or blank. kFault with `why` the first fault, columns counted in bytes
// from 1: a NUL or a byte that is not UTF-8 in a coefficient's field, then
// e.g. "quote inside an unquoted field at column 3", "text after a closing
// quote at column 7", "quoted field from column 5 not closed", "2 fields
// where the header has 14".
CsvRead ReadCsvEquation(std::string_view record, const CsvLayout& layout, CsvEquation& equation,
                        std::string& why);

}  // namespace cubic::batch
