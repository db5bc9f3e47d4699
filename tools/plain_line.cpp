/*
 * Reads one line of JSON that holds a flat object whose values are all strings, and takes the
 * values named A to D as coefficient texts. PlainReader walks the line once from left to right: a
 * string without escapes becomes a view into the line, one with escapes is rebuilt in a string
 * that outlives the reader. Whatever falls outside this simple form, such as a number, a nested
 * object or a repeated coefficient, makes the read return false. The caller's texts are written
 * only once the whole line has been accepted.
 */
#include "tools/plain_line.h"

#include <array>

#include "tools/byte_words.h"

namespace cubic::batch {
namespace {

// The value of one hex digit, or -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects no surrogate half and nothing above 0x10FFFF; the one caller sees to both. 0xE9 becomes
// C3 A9, and 0x20AC becomes E2 82 AC.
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

// Good for one Read, since at_ only moves forward. After a false return the output arrays may be
// partly filled and mean nothing.
class PlainReader {
 public:
  PlainReader(std::string_view line, std::array<std::string, 4>& unescaped)
      : line_(line), unescaped_(unescaped) {}

  // `from_unescaped[i]` tells that values[i] lies in unescaped_[i].
  bool Read(std::array<std::string_view, 4>& values, std::array<bool, 4>& seen,
            std::array<bool, 4>& from_unescaped) {
    SkipSpace();
    if (!Take('{')) return false;
    SkipSpace();
    if (!Take('}')) {
      for (;;) {
        std::string_view name, value;
        if (!String(name) || escaped_) return false;  // names with escapes go to the parser
        SkipSpace();
        if (!Take(':')) return false;
        SkipSpace();
        const bool coefficient = name.size() == 1 && name[0] >= 'A' && name[0] <= 'D';
        const auto index = coefficient ? static_cast<std::size_t>(name[0] - 'A') : 0;
        // A repeated coefficient is refused; other names may repeat, as their values are dropped.
        if (coefficient && seen[index]) return false;
        // Each coefficient gets its own string, so unescaping D cannot overwrite the text that
        // values[0] still views.
        scratch_ = coefficient ? &unescaped_[index] : &ignored_;
        if (!String(value)) return false;
        if (coefficient) {
          seen[index] = true;
          values[index] = value;
          from_unescaped[index] = escaped_;
        }
        SkipSpace();
        if (Take('}')) break;
        if (!Take(',')) return false;
        // A name must follow the comma, so {"A":"1",} fails at the next String call.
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

  // A string without control characters; `text` is its inside, unescaped
  // into *scratch_ when it holds escapes (escaped_ then tells so).
  bool String(std::string_view& text) {
    escaped_ = false;
    if (!Take('"')) return false;
    const std::size_t begin = at_;
    // Straight to the first quote, backslash or control character while a
    // whole word is left.
    while (line_.size() - at_ >= kWordBytes) {
      const std::uint64_t word = LoadWord(line_.data() + at_);
      const std::uint64_t marks =
          MarkByte(word, '"') | MarkByte(word, '\\') | MarkBytesBelow(word, 0x20);
      if (marks != 0) {
        at_ += FirstMarked(marks);
        break;
      }
      at_ += kWordBytes;
    }
    while (at_ < line_.size() && !kEndsPlainText[static_cast<unsigned char>(line_[at_])]) ++at_;
    // The line ended before the closing quote.
    if (at_ == line_.size()) return false;
    if (line_[at_] == '"') {
      text = line_.substr(begin, at_ - begin);
      ++at_;
      return true;
    }
    if (line_[at_] == '\\') return Escaped(begin, text);
    return false;  // a control character
  }

  // The rest of a string with escapes, from the first backslash on.
  bool Escaped(std::size_t begin, std::string_view& text) {
    escaped_ = true;
    std::string& out = *scratch_;
    // Takes over the plain run before the backslash; at_ stays on the backslash, so the loop below
    // starts with it.
    out.assign(line_.substr(begin, at_ - begin));
    while (at_ < line_.size()) {
      const char c = line_[at_++];
      if (c == '"') {
        // The view holds only until *scratch_ changes again.
        text = out;
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ == line_.size()) return false;
      switch (line_[at_++]) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          char32_t code = 0;
          if (!CodeUnit(code)) return false;
          if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low half alone
          if (code >= 0xD800 && code <= 0xDBFF) {
            char32_t low = 0;
            if (!Take('\\') || !Take('u') || !CodeUnit(low) || low < 0xDC00 || low > 0xDFFF) {
              return false;
            }
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  // Four hex digits.
  bool CodeUnit(char32_t& code) {
    // Checked up front so that the loop can index without looking for the end; at_ never passes
    // the size, so the subtraction cannot wrap.
    if (line_.size() - at_ < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = HexValue(line_[at_++]);
      if (digit < 0) return false;
      code = code * 16 + static_cast<char32_t>(digit);
    }
    return true;
  }

  std::string_view line_;
  std::size_t at_ = 0;
  std::array<std::string, 4>& unescaped_;
  std::string ignored_;  // the unescaped text of a member that is not read
  std::string* scratch_ = &ignored_;
  // Set anew by each String call, so Read must look at it before it reads the next string.
  bool escaped_ = false;
};

}  // namespace

// On false, texts is left as it was. On true, a coefficient that the line does not name becomes
// empty, so nothing from an earlier line stays.
bool ReadPlainEquationLine(std::string_view line, CoefficientTexts& texts) {
  std::array<std::string_view, 4> values;
  std::array<bool, 4> seen{};
  std::array<bool, 4> from_unescaped{};
  // Declared here and not in the reader, which is a temporary and gone before the views in values
  // are used.
  std::array<std::string, 4> unescaped;
  if (!PlainReader(line, unescaped).Read(values, seen, from_unescaped)) return false;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (from_unescaped[i]) {
      texts[i].swap(unescaped[i]);  // a long text is not copied again
    } else {
      texts[i].assign(values[i]);
    }
  }
  return true;
}

}  // namespace cubic::batch
