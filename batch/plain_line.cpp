#include "batch/plain_line.h"

#include <algorithm>
#include <array>

#include "solver/field_names.h"

namespace cubic::batch {
namespace {

// The value of one hex digit, or -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The bytes a string's plain run stops at: its end, an escape, a control
// character.
constexpr std::array<bool, 256> kEndsPlainText = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = table['\\'] = true;
  return table;
}();

// The coefficient that a member named by one letter stands for, by the
// letter: its index in kCoefficientColumns, or -1.
constexpr std::array<int, 256> kCoefficientOfLetter = [] {
  std::array<int, 256> table{};
  table.fill(-1);
  for (std::size_t i = 0; i < kCoefficientColumns.size(); ++i) {
    table[static_cast<unsigned char>(kCoefficientColumns[i][0])] = static_cast<int>(i);
  }
  return table;
}();
static_assert(std::all_of(kCoefficientColumns.begin(), kCoefficientColumns.end(),
                          [](std::string_view name) { return name.size() == 1; }));

// Four hex digits from `at` on.
bool ReadCodeUnit(std::string_view text, std::size_t& at, char32_t& code) {
  if (text.size() - at < 4) return false;
  code = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = HexValue(text[at++]);
    if (digit < 0) return false;
    code = code * 16 + static_cast<char32_t>(digit);
  }
  return true;
}

// Walks a string with escapes from `at`, just past its opening quote, to its
// closing quote, appending the unescaped text to *out when `out` is given.
// Returns the closing quote's position, or npos when the string is not
// valid.
std::size_t WalkEscapedString(std::string_view text, std::size_t at, std::string* out) {
  const auto put = [out](char c) {
    if (out != nullptr) *out += c;
  };
  while (at < text.size()) {
    const char c = text[at++];
    if (c == '"') return at - 1;
    if (static_cast<unsigned char>(c) < 0x20) return std::string_view::npos;
    if (c != '\\') {
      put(c);
      continue;
    }
    if (at == text.size()) return std::string_view::npos;
    switch (text[at++]) {
      case '"':
        put('"');
        break;
      case '\\':
        put('\\');
        break;
      case '/':
        put('/');
        break;
      case 'b':
        put('\b');
        break;
      case 'f':
        put('\f');
        break;
      case 'n':
        put('\n');
        break;
      case 'r':
        put('\r');
        break;
      case 't':
        put('\t');
        break;
      case 'u': {
        char32_t code = 0;
        if (!ReadCodeUnit(text, at, code)) return std::string_view::npos;
        if (code >= 0xDC00 && code <= 0xDFFF) return std::string_view::npos;  // a low half alone
        if (code >= 0xD800 && code <= 0xDBFF) {
          char32_t low = 0;
          if (text.substr(at, 2) != "\\u") return std::string_view::npos;
          at += 2;
          if (!ReadCodeUnit(text, at, low) || low < 0xDC00 || low > 0xDFFF) {
            return std::string_view::npos;
          }
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (out != nullptr) AppendUtf8(*out, code);
        break;
      }
      default:
        return std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

// One string member's value as it stands in the line, between its quotes.
struct RawText {
  std::string_view inside;
  bool escaped = false;
};

// Checks the whole line before anything is written, so that a line it
// declines leaves the caller's texts as they were.
class PlainReader {
 public:
  explicit PlainReader(std::string_view line) : line_(line) {}

  bool Read(std::array<RawText, 4>& values, std::array<bool, 4>& seen) {
    SkipSpace();
    if (!Take('{')) return false;
    SkipSpace();
    if (!Take('}')) {
      for (;;) {
        RawText name, value;
        if (!String(name) || name.escaped) return false;  // names with escapes go to the parser
        SkipSpace();
        if (!Take(':')) return false;
        SkipSpace();
        if (!String(value)) return false;
        const int coefficient =
            name.inside.size() == 1
                ? kCoefficientOfLetter[static_cast<unsigned char>(name.inside[0])]
                : -1;
        if (coefficient >= 0) {
          const auto index = static_cast<std::size_t>(coefficient);
          if (seen[index]) return false;
          seen[index] = true;
          values[index] = value;
        }
        SkipSpace();
        if (Take('}')) break;
        if (!Take(',')) return false;
        SkipSpace();
      }
    }
    SkipSpace();
    return at_ == line_.size();
  }

 private:
  void SkipSpace() {
    while (at_ < line_.size() &&
           (line_[at_] == ' ' || line_[at_] == '\t' || line_[at_] == '\r' || line_[at_] == '\n')) {
      ++at_;
    }
  }

  bool Take(char c) {
    if (at_ == line_.size() || line_[at_] != c) return false;
    ++at_;
    return true;
  }

  // A string without control characters and with valid escapes.
  bool String(RawText& text) {
    if (!Take('"')) return false;
    const std::size_t begin = at_;
    while (at_ < line_.size() && !kEndsPlainText[static_cast<unsigned char>(line_[at_])]) ++at_;
    if (at_ == line_.size()) return false;
    text.escaped = line_[at_] == '\\';
    if (text.escaped) {
      at_ = WalkEscapedString(line_, at_, nullptr);
      if (at_ == std::string_view::npos) return false;
    } else if (line_[at_] != '"') {
      return false;  // a control character
    }
    text.inside = line_.substr(begin, at_ - begin);
    ++at_;
    return true;
  }

  std::string_view line_;
  std::size_t at_ = 0;
};

}  // namespace

bool ReadPlainEquationLine(std::string_view line, CoefficientTexts& texts) {
  std::array<RawText, 4> values;
  std::array<bool, 4> seen{};
  if (!PlainReader(line).Read(values, seen)) return false;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (values[i].escaped) {
      // Unescaped straight into place: a long text is held once.
      texts[i].clear();
      texts[i].reserve(values[i].inside.size());
      const std::string_view with_quote(values[i].inside.data(), values[i].inside.size() + 1);
      WalkEscapedString(with_quote, 0, &texts[i]);
    } else {
      texts[i].assign(values[i].inside);
    }
  }
  return true;
}

}  // namespace cubic::batch
