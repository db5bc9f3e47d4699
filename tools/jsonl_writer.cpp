#include "tools/jsonl_writer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace cubic::batch {
namespace {

// What precedes each field's text: the end of the previous string, the
// member name and the opening quote, e.g. {"A":" then ","B":" and so on.
const std::array<std::string, kFieldCount> kMemberStarts = [] {
  std::array<std::string, kFieldCount> starts;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    starts[i] = std::string(i == 0 ? "{\"" : "\",\"") + std::string(kColumnNames[i]) + "\":\"";
  }
  return starts;
}();

// Appends `text` as the inside of a JSON string. Nearly every text is a
// number or a message without quotes, backslashes or control characters,
// and is copied as it is; the rest is escaped by nlohmann-json itself. Texts
// are valid UTF-8 (the input was checked); should one not be, its bad bytes
// become U+FFFD rather than the output becoming invalid.
void AppendEscaped(std::string& out, std::string_view text) {
  const auto needs_escape = [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\';
  };
  if (std::none_of(text.begin(), text.end(), needs_escape)) {
    out += text;
    return;
  }
  const std::string quoted =
      nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  out.append(quoted, 1, quoted.size() - 2);
}

void AppendError(std::string& out, std::string_view class_name, std::string_view message) {
  out += "\"error\":{\"class\":\"";
  AppendEscaped(out, class_name);
  out += "\",\"message\":\"";
  AppendEscaped(out, message);
  out += "\"}";
}

}  // namespace

void JsonLinesWriter::Solved(std::string& out, const FieldTexts& fields, const Failure* failure) {
  for (std::size_t i = 0; i < kMemberStarts.size(); ++i) {
    out += kMemberStarts[i];
    AppendEscaped(out, fields.View(static_cast<Field>(i)));
  }
  out += "\",";
  if (failure == nullptr) {
    out += "\"error\":null";
  } else {
    AppendError(out, failure->class_name, failure->message);
  }
  out += "}\n";
}

void JsonLinesWriter::Rejected(std::string& out, std::string_view message) {
  out += '{';
  AppendError(out, kInputErrorClass, message);
  out += "}\n";
}

}  // namespace cubic::batch
