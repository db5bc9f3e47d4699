#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "batch/text_check.h"
#include "batch/writers.h"

// A row is constant pieces with texts between them. It is measured, then
// copied into room made for it at once: each piece in one step of a fixed
// size, each text in whole words, checked on the way for a byte that JSON
// escapes. The rare text that holds one is written again, escaped.
namespace cubic::batch {
namespace {

constexpr std::size_t kPieceRoom = 32;  // each constant piece is copied whole

struct Piece {
  std::array<char, kPieceRoom> bytes{};
  std::size_t size = 0;

  constexpr Piece() = default;
  constexpr explicit Piece(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    for (const std::string_view part : {a, b, c}) {
      for (const char byte : part) bytes.at(size++) = byte;
    }
  }
};

// What precedes each field's text: {"A":" then ","B":" and so on.
constexpr std::array<Piece, kFieldCount> kMemberStarts = [] {
  std::array<Piece, kFieldCount> starts = {};
  for (std::size_t i = 0; i < starts.size(); ++i) {
    starts[i] = Piece(i == 0 ? "{\"" : "\",\"", kFieldNames[i].column, "\":\"");
  }
  return starts;
}();
constexpr Piece kNoError("\",\"error\":null}\n");
constexpr Piece kErrorAfterFields("\",\"error\":{\"class\":\"");
constexpr Piece kErrorAlone("{\"error\":{\"class\":\"");
constexpr Piece kMessageStart("\",\"message\":\"");
constexpr Piece kErrorEnd("\"}}\n");

// The characters JSON writes in a short form, and their letters; the other
// control characters become \u00xx.
constexpr std::string_view kShortEscaped = "\"\\\b\f\n\r\t";
constexpr std::string_view kShortForms = "\"\\bfnrt";

// Appends `text` as the inside of a JSON string, plain runs whole.
void AppendEscaped(std::string& out, std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  for (auto run = text.begin();;) {
    const auto stop = std::find_if(run, text.end(), NeedsJsonEscape);
    out.append(run, stop);
    if (stop == text.end()) return;
    const auto c = static_cast<unsigned char>(*stop);
    if (const std::size_t form = kShortEscaped.find(*stop); form != std::string_view::npos) {
      out.append({'\\', kShortForms[form]});
    } else {
      out.append({'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]});
    }
    run = stop + 1;
  }
}

void Store(char* to, std::uint64_t word) { std::memcpy(to, &word, sizeof word); }

// Copies `text` to `to` in whole words, the last overlapping the one
// before it (a text under eight bytes byte by byte), and returns the end;
// `special` marks the bytes that may need escapes.
[[gnu::always_inline]] inline char* CopyText(char* to, std::string_view text,
                                             std::uint64_t& special) {
  const char* const from = text.data();
  const std::size_t size = text.size();
  special = 0;
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      const auto word = Load(from + at);
      Store(to + at, word);
      special |= JsonEscapeBits(word);
    }
    const auto last = Load(from + size - 8);
    Store(to + size - 8, last);
    special |= JsonEscapeBits(last);
  } else {
    for (std::size_t at = 0; at < size; ++at) {
      to[at] = from[at];
      if (NeedsJsonEscape(from[at])) special = kHighBits;
    }
  }
  return to + size;
}

// A row's writing tells a sink each piece and the text after it: one sink
// measures the row, the other copies it.
struct Measure {
  std::size_t size = 0;
  [[gnu::always_inline]] void operator()(const Piece& piece, std::string_view text = {}) {
    size += piece.size + text.size();
  }
};

// Copies into `out` from `at` on, where room for the row and a piece was made.
class Copy {
 public:
  Copy(std::string& out, std::size_t at) : out_(out), to_(out.data() + at) {}

  [[gnu::always_inline]] void operator()(const Piece& piece, std::string_view text = {}) {
    std::memcpy(to_, piece.bytes.data(), kPieceRoom);
    to_ += piece.size;
    std::uint64_t special;
    char* const end = CopyText(to_, text, special);
    to_ = (special & kOnes * 0x80) == 0 ? end : Escape(text);
  }

  std::size_t End() const { return static_cast<std::size_t>(to_ - out_.data()); }

 private:
  // Writes `text` escaped at to_, the room for the rest of the row after it.
  [[gnu::noinline]] char* Escape(std::string_view text) {
    const std::size_t at = End();
    const std::size_t rest = out_.size() - at - text.size();
    // A long text's room is made in one step: at most 5 more bytes an escape.
    if (out_.size() > kLongText) {
      out_.reserve(out_.size() + 5 * std::count_if(text.begin(), text.end(), NeedsJsonEscape));
    }
    out_.resize(at);
    AppendEscaped(out_, text);
    out_.resize(out_.size() + rest);
    return out_.data() + out_.size() - rest;
  }

  std::string& out_;
  char* to_;
};

// Appends the row that `write` tells a sink. A long row's room is made in
// one step: growth by doubling would hold two storages at once.
template <typename WriteRow>
[[gnu::always_inline]] inline void AppendRow(std::string& out, WriteRow write) {
  Measure measure;
  write(measure);
  const std::size_t start = out.size();
  const std::size_t size = start + measure.size + kPieceRoom;
  if (measure.size > kLongText) out.reserve(size);
  out.resize(size);
  Copy copy(out, start);
  write(copy);
  out.resize(copy.End());
}

// The fields' members unrolled, so that each piece's size is known.
template <typename Sink, std::size_t... kIndex>
void FieldMembers(Sink& sink, const FieldTexts& fields, std::index_sequence<kIndex...>) {
  (sink(kMemberStarts[kIndex], fields.View(static_cast<Field>(kIndex))), ...);
}

template <typename Sink>
void SolvedRow(Sink& sink, const FieldTexts& fields, const Failure* failure) {
  FieldMembers(sink, fields, std::make_index_sequence<kFieldCount>());
  if (failure == nullptr) {
    sink(kNoError);
    return;
  }
  sink(kErrorAfterFields, failure->class_name);
  sink(kMessageStart, failure->message);
  sink(kErrorEnd);
}

// Appends `text` as a JSON string, each byte not UTF-8 as U+FFFD; true when
// there was one.
bool AppendValidString(std::string& out, std::string_view text) {
  out += '"';
  bool replaced = false;
  while (const auto fault = FindTextFault(text)) {
    const bool nul = fault->kind == TextFault::Kind::kNulByte;
    AppendEscaped(out, text.substr(0, fault->offset + (nul ? 1 : 0)));
    if (!nul) out += "\xEF\xBF\xBD";
    replaced = replaced || !nul;
    text.remove_prefix(fault->offset + 1);
  }
  AppendEscaped(out, text);
  out += '"';
  return replaced;
}

}  // namespace

void JsonLinesWriter::Begin(std::string&, char, const std::vector<std::string>& other_columns) {
  member_names_.clear();
  for (const std::string& name : other_columns) {
    if (AppendValidString(member_names_.emplace_back(), name)) replaced_bytes_ = true;
    member_names_.back() += ':';
  }
}

void JsonLinesWriter::Solved(std::string& out, const Echo& echo, const FieldTexts& fields,
                             const Failure* failure) const {
  const std::size_t start = out.size();
  AppendRow(out, [&fields, failure](auto& sink) { SolvedRow(sink, fields, failure); });
  if (echo.Plain()) [[likely]]
    return;
  // The row's start, to D's closing quote, gives way to the echo and the
  // coefficients as written; every quote in a text is escaped, so the first
  // '","p":"' follows D.
  std::string head = "{";
  if (!echo.members.empty()) head.append(echo.members).append(1, ',');
  for (std::size_t i = 0; echo.columns != nullptr && i < echo.columns->size(); ++i) {
    head += member_names_[i];
    if (AppendValidString(head, (*echo.columns)[i])) replaced_bytes_ = true;
    head += ',';
  }
  for (std::size_t i = 0; i < kCoefficientColumns.size(); ++i) {
    head.append(i == 0 ? "\"" : ",\"").append(kCoefficientColumns[i]).append("\":");
    if (echo.written != nullptr && !(*echo.written)[i].empty()) {
      head += (*echo.written)[i];
    } else {
      head += '"';
      AppendEscaped(head, fields.View(static_cast<Field>(i)));
      head += '"';
    }
  }
  const Piece& after_d = kMemberStarts[kCoefficientColumns.size()];
  out.replace(start, out.find(after_d.bytes.data(), start, after_d.size) + 1 - start, head);
}

void JsonLinesWriter::Rejected(std::string& out, std::string_view message) const {
  AppendRow(out, [message](auto& sink) {
    sink(kErrorAlone, kInputErrorClass);
    sink(kMessageStart, message);
    sink(kErrorEnd);
  });
}

}  // namespace cubic::batch
