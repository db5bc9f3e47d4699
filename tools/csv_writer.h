// CSV output after RFC 4180, with ";" between fields (so that a "," decimal
// separator needs no quoting) and CRLF after every row, the header included.
#pragma once

#include "tools/row_writer.h"

namespace cubic::batch {

// The header is A;B;C;D;p;q;discriminant;x1;x2;x3;approx_x1;approx_x2;approx_x3;error
// A field holding ";", '"', CR or LF is put in double quotes, its quotes
// doubled; other fields are written as they are. The error column is
// "Class: message" or empty, e.g.
//   1;;0;0;;;;;;;;;;EConvertError: '' is not a valid floating point value
// and a rejected line has only the error column:
//   ;;;;;;;;;;;;;"InputError: line 3: invalid JSON at column 9: unexpected end of input; expected
//   '}'"
class CsvWriter final : public RowWriter {
 public:
  void Begin(std::string& out) const override;
  void Solved(std::string& out, const FieldTexts& fields, const Failure* failure) const override;
  void Rejected(std::string& out, std::string_view message) const override;
};

}  // namespace cubic::batch
