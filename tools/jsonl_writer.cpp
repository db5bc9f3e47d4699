#include "tools/jsonl_writer.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "tools/byte_words.h"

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

// The bytes AppendEscaped would change.
constexpr std::array<bool, 256> kNeedsEscape = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = table['\\'] = true;
  return table;
}();

// Writes a row in one go, straight into place, as long as no text needs
// escaping (nearly always); otherwise leaves `out` as it was and returns
// false. The text is the same as the piecewise writing below gives.
class PlainRow {
 public:
  bool Append(std::string& out, const FieldTexts& fields, const Failure* failure) {
    std::size_t size = 0;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      size += kMemberStarts[i].size() + fields.View(static_cast<Field>(i)).size();
    }
    size += failure == nullptr
                ? kNoError.size()
                : kErrorClass.size() + failure->class_name.size() + kErrorMessage.size() +
                      failure->message.size() + kErrorEnd.size();
    const std::size_t start = out.size();
    out.resize(start + size);
    to_ = out.data() + start;
    bool plain = true;
    for (std::size_t i = 0; i < kFieldCount && plain; ++i) {
      Put(kMemberStarts[i]);
      plain = PutPlain(fields.View(static_cast<Field>(i)));
    }
    if (plain && failure == nullptr) {
      Put(kNoError);
    } else if (plain) {
      Put(kErrorClass);
      plain = PutPlain(failure->class_name);
      Put(kErrorMessage);
      plain = plain && PutPlain(failure->message);
      Put(kErrorEnd);
    }
    if (!plain) out.resize(start);
    return plain;
  }

 private:
  static constexpr std::string_view kNoError = "\",\"error\":null}\n";
  static constexpr std::string_view kErrorClass = "\",\"error\":{\"class\":\"";
  static constexpr std::string_view kErrorMessage = "\",\"message\":\"";
  static constexpr std::string_view kErrorEnd = "\"}}\n";

  void Put(std::string_view text) { to_ = std::copy(text.begin(), text.end(), to_); }

  bool PutPlain(std::string_view text) {
    const bool plain = CopyUnlessSpecial(
        text, to_,
        [](std::uint64_t word) {
          return HasByteBelow(word, 0x20) || HasByte(word, '"') || HasByte(word, '\\');
        },
        [](char c) { return kNeedsEscape[static_cast<unsigned char>(c)]; });
    to_ += text.size();
    return plain;
  }

  char* to_ = nullptr;
};

}  // namespace

void JsonLinesWriter::Solved(std::string& out, const FieldTexts& fields, const Failure* failure) {
  if (PlainRow().Append(out, fields, failure)) return;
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
