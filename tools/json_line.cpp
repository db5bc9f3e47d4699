#include "tools/json_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

#include "solver/field_names.h"
#include "tools/text_check.h"

// The line is read in two layers: JsonTokens cuts it into tokens and checks
// each one's form; EquationReader walks the tokens as the JSON grammar allows
// and keeps the coefficient texts. Both stop at the first fault.
namespace cubic::batch {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The bytes at which a string's plain run stops: its end, an escape, a
// control character.
constexpr std::array<bool, 256> kStopsString = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = table['\\'] = true;
  return table;
}();

enum class TokenKind {
  kBeginObject,
  kEndObject,
  kBeginArray,
  kEndArray,
  kColon,
  kComma,
  kString,
  kNumber,
  kTrue,
  kFalse,
  kNull,
  kEnd,     // the line's end
  kBroken,  // no token: a fault in the line's text
};

std::string_view TokenName(TokenKind kind) {
  switch (kind) {
    case TokenKind::kBeginObject:
      return "'{'";
    case TokenKind::kEndObject:
      return "'}'";
    case TokenKind::kBeginArray:
      return "'['";
    case TokenKind::kEndArray:
      return "']'";
    case TokenKind::kColon:
      return "':'";
    case TokenKind::kComma:
      return "','";
    case TokenKind::kString:
      return "string literal";
    case TokenKind::kNumber:
      return "number literal";
    case TokenKind::kTrue:
      return "true literal";
    case TokenKind::kFalse:
      return "false literal";
    case TokenKind::kNull:
      return "null literal";
    case TokenKind::kEnd:
      return "end of input";
    case TokenKind::kBroken:
      break;
  }
  return {};
}

struct Token {
  TokenKind kind;
  std::size_t begin;              // offset of its first byte
  std::size_t column;             // its last byte's; for kEnd and kBroken, where the fault is
  bool escaped = false;           // a string with a backslash in it
  const char* problem = nullptr;  // what is wrong, for kBroken
  int control_character = -1;     // or the control character that is
};

// Names of the control characters, for the text that asks for their escape.
constexpr std::array<std::string_view, 0x20> kControlNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

std::string DescribeControlCharacter(int c) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  const std::string code = {'0', '0', kHex[static_cast<std::size_t>(c >> 4)],
                            kHex[static_cast<std::size_t>(c & 0xF)]};
  std::string text = "invalid string: control character U+" + code + " (" +
                     std::string(kControlNames[static_cast<std::size_t>(c)]) +
                     ") must be escaped to \\u" + code;
  constexpr std::string_view kShortEscapes = "btn-fr";  // for 0x08 to 0x0D
  if (c >= 0x08 && c <= 0x0D && c != 0x0B) {
    text += " or \\";
    text += kShortEscapes[static_cast<std::size_t>(c - 0x08)];
  }
  return text;
}

std::string DescribeProblem(const Token& token) {
  if (token.control_character >= 0) return DescribeControlCharacter(token.control_character);
  return token.problem;
}

// Cuts a line into JSON tokens, left to right, one token a call.
class JsonTokens {
 public:
  explicit JsonTokens(std::string_view line) : line_(line) {}

  // The first token. A line may open with a UTF-8 byte-order mark; one that
  // opens with the mark's first byte must hold all of it.
  Token First() {
    if (!At('\xEF')) return Next();
    for (const char c : std::string_view("\xEF\xBB\xBF")) {
      if (!At(c)) return Broken(at_, "invalid BOM; must be 0xEF 0xBB 0xBF if given");
      ++at_;
    }
    return Next();
  }

  Token Next() {
    while (at_ < line_.size() && IsJsonSpace(line_[at_])) ++at_;
    if (at_ == line_.size()) return {TokenKind::kEnd, at_, at_ + 1};
    const std::size_t begin = at_++;
    switch (line_[begin]) {
      case '{':
        return {TokenKind::kBeginObject, begin, at_};
      case '}':
        return {TokenKind::kEndObject, begin, at_};
      case '[':
        return {TokenKind::kBeginArray, begin, at_};
      case ']':
        return {TokenKind::kEndArray, begin, at_};
      case ':':
        return {TokenKind::kColon, begin, at_};
      case ',':
        return {TokenKind::kComma, begin, at_};
      case '"':
        return String(begin);
      case 't':
        return Literal(begin, "true", TokenKind::kTrue);
      case 'f':
        return Literal(begin, "false", TokenKind::kFalse);
      case 'n':
        return Literal(begin, "null", TokenKind::kNull);
      default:
        if (line_[begin] == '-' || IsDigit(line_[begin])) return Number(begin);
        return Broken(begin, "invalid literal");
    }
  }

  // A string token's text between its quotes, escapes as they stand.
  std::string_view Inside(const Token& token) const {
    return line_.substr(token.begin + 1, token.column - token.begin - 2);
  }

  std::string_view Text(const Token& token) const {
    return line_.substr(token.begin, token.column - token.begin);
  }

  // True when a number character follows the token at once.
  bool RunsOn(const Token& token) const {
    if (token.column == line_.size()) return false;
    const char c = line_[token.column];
    return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
  }

 private:
  // The fault is at `offset`, or at the line's end when that is past it.
  static Token Broken(std::size_t offset, const char* problem) {
    return {TokenKind::kBroken, offset, offset + 1, false, problem};
  }

  bool At(char c) const { return at_ < line_.size() && line_[at_] == c; }
  bool AtDigit() const { return at_ < line_.size() && IsDigit(line_[at_]); }
  void SkipDigits() {
    while (AtDigit()) ++at_;
  }

  Token Literal(std::size_t begin, std::string_view word, TokenKind kind) {
    for (std::size_t i = 1; i < word.size(); ++i, ++at_) {
      if (!At(word[i])) return Broken(at_, "invalid literal");
    }
    return {kind, begin, at_};
  }

  // RFC 8259's number: -? (0 | [1-9][0-9]*) (.[0-9]+)? ([eE][+-]?[0-9]+)?
  Token Number(std::size_t begin) {
    at_ = begin;
    if (At('-')) {
      ++at_;
      if (!AtDigit()) return Broken(at_, "invalid number; expected digit after '-'");
    }
    if (At('0')) {
      ++at_;  // no more digits may follow a leading zero
    } else {
      SkipDigits();
    }
    if (At('.')) {
      ++at_;
      if (!AtDigit()) return Broken(at_, "invalid number; expected digit after '.'");
      SkipDigits();
    }
    if (At('e') || At('E')) {
      ++at_;
      if (At('+') || At('-')) {
        ++at_;
        if (!AtDigit()) return Broken(at_, "invalid number; expected digit after exponent sign");
      } else if (!AtDigit()) {
        return Broken(at_, "invalid number; expected '+', '-', or digit after exponent");
      }
      SkipDigits();
    }
    return {TokenKind::kNumber, begin, at_};
  }

  // Four hex digits, then at_ past them; nothing on a fault, at_ at it.
  bool CodeUnit(int& unit) {
    unit = 0;
    for (int i = 0; i < 4; ++i, ++at_) {
      if (at_ == line_.size() || !IsHexDigit(line_[at_])) return false;
      unit = unit * 16 + HexValue(line_[at_]);
    }
    return true;
  }

  Token String(std::size_t begin) {
    constexpr const char* kShortUnicode = "invalid string: '\\u' must be followed by 4 hex digits";
    constexpr const char* kLoneHigh =
        "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF";
    bool escaped = false;
    for (;;) {
      while (at_ < line_.size() && !kStopsString[static_cast<unsigned char>(line_[at_])]) ++at_;
      if (at_ == line_.size()) return Broken(at_, "invalid string: missing closing quote");
      const char c = line_[at_++];
      if (c == '"') return {TokenKind::kString, begin, at_, escaped};
      if (c != '\\') {
        Token control = Broken(at_ - 1, nullptr);
        control.control_character = static_cast<unsigned char>(c);
        return control;
      }
      escaped = true;
      if (at_ == line_.size())
        return Broken(at_, "invalid string: forbidden character after backslash");
      const char kind = line_[at_++];
      if (std::string_view("\"\\/bfnrt").find(kind) != std::string_view::npos) continue;
      if (kind != 'u')
        return Broken(at_ - 1, "invalid string: forbidden character after backslash");
      int unit = 0;
      if (!CodeUnit(unit)) return Broken(at_, kShortUnicode);
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        return Broken(at_ - 1,
                      "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
      }
      if (unit < 0xD800 || unit > 0xDBFF) continue;
      // A high surrogate: the low one must follow as the next escape.
      if (!At('\\')) return Broken(at_, kLoneHigh);
      ++at_;
      if (!At('u')) return Broken(at_, kLoneHigh);
      ++at_;
      if (!CodeUnit(unit)) return Broken(at_, kShortUnicode);
      if (unit < 0xDC00 || unit > 0xDFFF) return Broken(at_ - 1, kLoneHigh);
    }
  }

  std::string_view line_;
  std::size_t at_ = 0;  // the next byte to read
};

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

char32_t CodeUnitAt(std::string_view text, std::size_t at) {
  char32_t unit = 0;
  for (std::size_t i = at; i < at + 4; ++i)
    unit = unit * 16 + static_cast<char32_t>(HexValue(text[i]));
  return unit;
}

// `inside` is a string token's text between its quotes, checked already.
void Unescape(std::string_view inside, std::string& out) {
  out.clear();
  out.reserve(inside.size());
  for (std::size_t at = 0; at < inside.size();) {
    const std::size_t backslash = inside.find('\\', at);
    out.append(inside.substr(at, backslash - at));
    if (backslash == std::string_view::npos) break;
    const char kind = inside[backslash + 1];
    at = backslash + 2;
    switch (kind) {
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
        char32_t code = CodeUnitAt(inside, at);
        at += 4;
        if (code >= 0xD800 && code <= 0xDBFF) {
          code = 0x10000 + ((code - 0xD800) << 10) + (CodeUnitAt(inside, at + 2) - 0xDC00);
          at += 6;
        }
        AppendUtf8(out, code);
        break;
      }
      default:
        out += kind;  // '"', '\\' or '/'
    }
  }
}

// True when the JSON number `number` is beyond the double range, so that it
// cannot be held as a double, without regard to the locale.
bool BeyondDoubleRange(std::string_view number) {
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc::result_out_of_range) return false;
  // from_chars says the same of a number too close to zero: such a number
  // is held as zero. The power of ten of the first significant digit tells
  // the two apart; beyond the double range it is far from zero either way.
  const std::size_t exponent_at = number.find_first_of("eE");
  const std::string_view digits = number.substr(0, exponent_at);
  const std::size_t point = std::min(digits.find('.'), digits.size());
  const std::size_t first = digits.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  long long power = first < point ? static_cast<long long>(point - first) - 1
                                  : -static_cast<long long>(first - point);
  if (exponent_at != std::string_view::npos) {
    constexpr long long kFar = 1'000'000'000'000;  // beyond any line's length
    long long exponent = 0;
    const std::string_view text = number.substr(exponent_at + 1);
    for (const char c : text) {
      if (IsDigit(c) && exponent < kFar) exponent = exponent * 10 + (c - '0');
    }
    power += text.starts_with('-') ? -exponent : exponent;
  }
  return power >= 0;
}

std::string DescribeOutOfRange(std::size_t column, std::string_view number) {
  constexpr std::size_t kShown = 24;
  std::string why = "number out of range at column " + std::to_string(column) + ": ";
  if (number.size() <= kShown) return why.append(number);
  return why.append(number.substr(0, kShown)).append("...");
}

// Walks the tokens of one line with the JSON grammar and keeps the texts of
// the coefficients of the outer object. Whatever stands deeper, or in
// another member, is checked for its form and nothing else.
class EquationReader {
 public:
  EquationReader(std::string_view line, CoefficientTexts& texts, std::string& why)
      : tokens_(line), texts_(texts), why_(why) {}

  bool Read() {
    Place place = Place::kValue;
    for (Token token = tokens_.First();; token = tokens_.Next()) {
      switch (place) {
        case Place::kFirstElement:
          if (token.kind == TokenKind::kEndArray) {
            place = Close();
            break;
          }
          [[fallthrough]];
        case Place::kValue:
          if (!Value(token, place)) return false;
          break;
        case Place::kFirstKey:
          if (token.kind == TokenKind::kEndObject) {
            place = Close();
            break;
          }
          [[fallthrough]];
        case Place::kKey:
          if (token.kind != TokenKind::kString) return Unexpected(token, "string literal");
          if (!Key(token)) return false;
          place = Place::kColon;
          break;
        case Place::kColon:
          if (token.kind != TokenKind::kColon) return Unexpected(token, "':'");
          place = Place::kValue;
          break;
        case Place::kAfterMember:
          if (token.kind == TokenKind::kComma) {
            place = Place::kKey;
          } else if (token.kind == TokenKind::kEndObject) {
            place = Close();
          } else {
            return Unexpected(token, "'}'");
          }
          break;
        case Place::kAfterElement:
          if (token.kind == TokenKind::kComma) {
            place = Place::kValue;
          } else if (token.kind == TokenKind::kEndArray) {
            place = Close();
          } else {
            return Unexpected(token, "']'");
          }
          break;
        case Place::kAfterLine:
          if (token.kind != TokenKind::kEnd) return Unexpected(token, "end of input");
          for (std::size_t i = 0; i < texts_.size(); ++i) {
            if (!seen_[i]) texts_[i].clear();
          }
          return true;
      }
    }
  }

 private:
  // What the next token may be.
  enum class Place {
    kValue,
    kFirstKey,  // a key or '}', just after '{'
    kKey,       // just after a ',' in an object
    kColon,
    kFirstElement,  // a value or ']', just after '['
    kAfterMember,   // ',' or '}'
    kAfterElement,  // ',' or ']'
    kAfterLine,     // the line's end, after the outer object
  };

  Place AfterValue() const {
    if (depth_ == 0) return Place::kAfterLine;
    return in_array_[depth_ - 1] ? Place::kAfterElement : Place::kAfterMember;
  }

  Place Close() {
    --depth_;
    return AfterValue();
  }

  bool Reject(std::string why) {
    why_ = std::move(why);
    return false;
  }

  // A fault in the JSON text at `token`, with what may stand there.
  bool Unexpected(const Token& token, std::string_view expected) {
    std::string why = "invalid JSON at column " + std::to_string(token.column) + ": ";
    if (token.kind == TokenKind::kBroken) {
      why += DescribeProblem(token);
    } else {
      why.append("unexpected ").append(TokenName(token.kind));
    }
    // A fault inside a value's text says no more than what is wrong.
    if (!expected.empty()) why.append("; expected ").append(expected);
    return Reject(std::move(why));
  }

  // The coefficient whose value comes next, if any.
  bool AtCoefficient() const { return depth_ == 1 && member_ >= 0; }

  // A value other than a string (of the given kind) is wrong as the line
  // itself or where a coefficient text belongs; elsewhere it is ignored.
  bool NonString(std::string_view kind) {
    if (depth_ == 0) return Reject("expected a JSON object, found " + std::string(kind));
    if (AtCoefficient()) {
      return Reject("member \"" +
                    std::string(kCoefficientColumns[static_cast<std::size_t>(member_)]) + "\" is " +
                    std::string(kind) + ", not a string");
    }
    return true;
  }

  bool Value(const Token& token, Place& place) {
    switch (token.kind) {
      case TokenKind::kBeginObject:
        place = Place::kFirstKey;
        return depth_ == 0 ? Open(false) : NonString("an object") && Open(false);
      case TokenKind::kBeginArray:
        place = Place::kFirstElement;
        return NonString("an array") && Open(true);
      case TokenKind::kString:
        if (AtCoefficient()) {
          Unescape(tokens_.Inside(token), texts_[static_cast<std::size_t>(member_)]);
          member_ = -1;
        } else if (!NonString("a string")) {
          return false;
        }
        break;
      case TokenKind::kNumber:
        if (!Number(token)) return false;
        break;
      case TokenKind::kTrue:
      case TokenKind::kFalse:
        if (!NonString("a boolean")) return false;
        break;
      case TokenKind::kNull:
        if (!NonString("null")) return false;
        break;
      case TokenKind::kBroken:
        return Unexpected(token, {});
      default:
        return Unexpected(token, "'[', '{', or a literal");
    }
    place = AfterValue();
    return true;
  }

  bool Open(bool array) {
    if (depth_ == kMaxNesting) {
      return Reject("nesting deeper than " + std::to_string(kMaxNesting) + " levels");
    }
    in_array_[depth_++] = array;
    return true;
  }

  // A number that is read (the line itself, a coefficient) must be one a
  // double holds. One that is ignored is never converted, so that any size
  // of it is accepted; but when further number characters follow it at once
  // the line is broken anyway, and then its range is told first, as for a
  // number that is read.
  bool Number(const Token& token) {
    const bool read = depth_ == 0 || AtCoefficient();
    if ((read || tokens_.RunsOn(token)) && BeyondDoubleRange(tokens_.Text(token))) {
      return Reject(DescribeOutOfRange(token.begin + 1, tokens_.Text(token)));
    }
    return NonString("a number");
  }

  bool Key(const Token& token) {
    if (depth_ != 1) return true;
    std::string_view name = tokens_.Inside(token);
    if (token.escaped) {
      Unescape(name, unescaped_name_);
      name = unescaped_name_;
    }
    member_ = -1;
    for (std::size_t i = 0; i < kCoefficientColumns.size(); ++i) {
      if (name != kCoefficientColumns[i]) continue;
      if (seen_[i]) return Reject("member \"" + std::string(name) + "\" appears twice");
      seen_[i] = true;
      member_ = static_cast<int>(i);
    }
    return true;
  }

  JsonTokens tokens_;
  CoefficientTexts& texts_;
  std::string& why_;
  std::size_t depth_ = 0;
  std::array<bool, kMaxNesting> in_array_{};  // by level, from the outer object's
  int member_ = -1;                           // the index of the coefficient whose value comes next
  std::array<bool, 4> seen_{};
  std::string unescaped_name_;
};

}  // namespace

bool ReadEquationLine(std::string_view line, CoefficientTexts& texts, std::string& why) {
  if (const auto fault = FindTextFault(line)) {
    why = DescribeTextFault(*fault);
    return false;
  }
  return EquationReader(line, texts, why).Read();
}

}  // namespace cubic::batch
