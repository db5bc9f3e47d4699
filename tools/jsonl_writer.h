// JSON Lines output: one compact JSON object per line, UTF-8, "\n" after each.
#pragma once

#include "tools/row_writer.h"

namespace cubic::batch {

// Rows look like (members in this order, "error" null or an object):
//   {"A":"1","B":"0","C":"0","D":"-1","p":"0","q":"-1","discriminant":"0.25",
//    "x1":"1","x2":"-0.5 + i * 0.866025403784439",...,"error":null}
//   {"A":"1","B":"","C":"0","D":"0","p":"",...,"approx_x3":"",
//    "error":{"class":"EConvertError","message":"'' is not a valid floating point value"}}
// and a rejected line is {"error":{"class":"InputError","message":"line 3: ..."}}.
// The text is what nlohmann-json's compact dump of the same object gives.
class JsonLinesWriter final : public RowWriter {
 public:
  void Begin(std::string&) const override {}
  void Solved(std::string& out, const FieldTexts& fields, const Failure* failure) const override;
  void Rejected(std::string& out, std::string_view message) const override;
};

}  // namespace cubic::batch
