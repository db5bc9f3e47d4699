// CSV input after RFC 4180 with ";" between fields, as the CSV output writes
// it: a header row naming the columns, then one equation a record. A field
// in double quotes may hold ";", CR, LF and doubled quotes; a record ends at
// a line end outside quotes.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "batch/json_line.h"

namespace cubic::batch {

// Tells whether a record goes on past the end of `line`, one of its lines
// (without its line end): true when a quoted field is open at the end.
// `inside_quotes` says that an earlier line of the record left one open.
// Found by the tokenizer that splits the fields, which reads a malformed
// field to its end as well. Examples:
//   "1;2;3", "\"a;b\";4", "a\"b;c"        -> false
//   "1;\"two", "\"ab\"\"" (a doubled quote) -> true
//   "end\";5" with inside_quotes           -> false
bool CsvRecordGoesOn(std::string_view line, bool inside_quotes);

// Where the coefficients stand: the field index of A, B, C and D.
using CsvColumns = std::array<std::size_t, 4>;

// Reads a header record: each of "A", "B", "C" and "D" must be the whole text
// of exactly one field; other fields are ignored. Returns false with `why`
// set, e.g. "the CSV header has no column \"D\"" or "the CSV header names
// \"A\" twice", or "malformed CSV header: " and a malformed field as
// ReadCsvEquation tells it.
bool ReadCsvHeader(std::string_view record, CsvColumns& columns, std::size_t& field_count,
                   std::string& why);

// Reads a data record of `field_count` fields and takes the texts of the
// coefficients' columns. A text that the CSV output guarded against formula
// execution (a "'" before a text that is no number and starts with =, +, -,
// @, tab or CR) is read without the "'". Returns false with `why` set,
// counting columns in bytes from 1, e.g.
//   "quote inside an unquoted field at column 3"
//   "text after a closing quote at column 7"
//   "quoted field from column 5 not closed"
//   "2 fields where the header has 14"
bool ReadCsvEquation(std::string_view record, const CsvColumns& columns, std::size_t field_count,
                     CoefficientTexts& texts, std::string& why);

}  // namespace cubic::batch
