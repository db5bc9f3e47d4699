// One CSV record read as an equation, the twin of json_line.h. CSV input is
// RFC 4180 with ";", "," or a tab between fields: a header naming the
// columns, then one equation a record. Only a quote at a field's start opens
// a quoted field.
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
  // The other columns, but those named like a row's column: their indexes
  // and names.
  std::vector<std::size_t> others;
  std::vector<std::string> other_names;
};

// Excel's first line "sep=;" (or "," or a tab): that delimiter, else 0.
char DelimiterLine(std::string_view record);

// Reads a header with the first of `delimiters` under which each of A, B, C
// and D names one field (ASCII case and the blanks around a name aside).
// Otherwise false with `why` from the delimiter that names the most: "the
// CSV header has no column \"D\"", "... names \"A\" twice", "malformed CSV
// header: ..."; when none names any, the fields it holds, split at the
// delimiter that splits it the most.
bool ReadCsvHeader(std::string_view record, std::string_view delimiters, CsvLayout& layout,
                   std::string& why);

struct CsvEquation {
  CoefficientTexts texts;
  std::vector<std::string> others;  // the texts of the layout's other columns
};

enum class CsvRead { kEquation, kBlank, kFault };

// Reads a record of the layout: the coefficients' texts (without the CSV
// output's formula guard) and the other columns' texts, which may hold any
// bytes. kBlank when every field is blank. kFault with `why` the first
// fault, columns counted in bytes from 1: a NUL or a byte that is not UTF-8
// in a coefficient's field, then e.g. "quote inside an unquoted field at
// column 3", "quoted field from column 5 not closed", "2 fields where the
// header has 14".
CsvRead ReadCsvEquation(std::string_view record, const CsvLayout& layout, CsvEquation& equation,
                        std::string& why);

}  // namespace cubic::batch
