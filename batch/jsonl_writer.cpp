#include "batch/writers.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

namespace cubic::batch {
namespace {

// What precedes each field's text: the end of the previous string, the
// member name and the opening quote, e.g. {"A":" then ","B":" and so on.
const std::array<std::string, kFieldCount> kMemberStarts = [] {
  std::array<std::string, kFieldCount> starts;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    starts[i] =
        std::string(i == 0 ? "{\"" : "\",\"") + std::string(kFieldNames[i].column) + "\":\"";
  }
  return starts;
}();

// The bytes a JSON string cannot hold as they are.
constexpr std::array<bool, 256> kNeedsEscape = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = table['\\'] = true;
  return table;
}();

constexpr bool NeedsEscape(char c) { return kNeedsEscape[static_cast<unsigned char>(c)]; }

// The control characters and quotes that JSON writes in a short form, and
// their letters after the backslash.
constexpr std::string_view kShortEscaped = "\"\\\b\f\n\r\t";
constexpr std::string_view kShortForms = "\"\\bfnrt";

// The size of `text` escaped, exact for ASCII, a lower bound otherwise.
std::size_t EscapedSize(std::string_view text) {
  std::size_t size = 0;
  for (const char c : text) {
    size += !NeedsEscape(c) ? 1 : kShortEscaped.find(c) != std::string_view::npos ? 2 : 6;
  }
  return size;
}

// The escapes of nlohmann-json's dump, for ASCII text: short forms where
// JSON has them, \u00xx for the other control characters.
void AppendEscapedAscii(std::string& out, std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  for (const char c : text) {
    if (!NeedsEscape(c)) {
      out += c;
      continue;
    }
    const auto code = static_cast<unsigned char>(c);
    if (const std::size_t form = kShortEscaped.find(c); form != std::string_view::npos) {
      out += '\\';
      out += kShortForms[form];
    } else {
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 0xF];
    }
  }
}

// Appends `text` as the inside of a JSON string. Nearly every text is a
// number or a message without quotes, backslashes or control characters,
// and is copied as it is. ASCII text is escaped in place, without the copies
// a JSON value would take (a text may be megabytes); the rest is escaped by
// nlohmann-json itself. Texts are valid UTF-8 (the input was checked);
// should one not be, its bad bytes become U+FFFD rather than the output
// becoming invalid.
void AppendEscaped(std::string& out, std::string_view text) {
  if (std::none_of(text.begin(), text.end(), [](char c) { return NeedsEscape(c); })) {
    out += text;
    return;
  }
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    AppendEscapedAscii(out, text);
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

void JsonLinesWriter::Solved(std::string& out, const FieldTexts& fields,
                             const Failure* failure) const {
  ReserveForLongTexts(out, fields, failure, EscapedSize);
  for (std::size_t i = 0; i < kMemberStarts.size(); ++i) {
    out += kMemberStarts[i];
    AppendEscaped(out, fields.View(static_cast<Field>(i)));
  }
  if (failure == nullptr) {
    out += "\",\"error\":null}\n";
    return;
  }
  out += "\",";
  AppendError(out, failure->class_name, failure->message);
  out += "}\n";
}

void JsonLinesWriter::Rejected(std::string& out, std::string_view message) const {
  out += '{';
  AppendError(out, kInputErrorClass, message);
  out += "}\n";
}

}  // namespace cubic::batch
