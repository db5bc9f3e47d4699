#include "batch/json_line.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <system_error>

#include "batch/text_check.h"
#include "solver/field_names.h"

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

// The bytes at which a string's plain run of ASCII stops: its end, an
// escape, a control character, a byte of a longer UTF-8 sequence.
constexpr std::array<bool, 256> kStopsString = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0; c < 0x20; ++c) table[c] = true;
  for (std::size_t c = 0x80; c < 0x100; ++c) table[c] = true;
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

// The tokens of one byte, by the byte; kBroken for the other bytes.
constexpr std::array<TokenKind, 256> kOneByteTokens = [] {
  std::array<TokenKind, 256> table{};
  table.fill(TokenKind::kBroken);
  table['{'] = TokenKind::kBeginObject;
  table['}'] = TokenKind::kEndObject;
  table['['] = TokenKind::kBeginArray;
  table[']'] = TokenKind::kEndArray;
  table[':'] = TokenKind::kColon;
  table[','] = TokenKind::kComma;
  return table;
}();

// One token; JsonTokens tells where the last one ends.
struct Token {
  TokenKind kind;
  bool escaped;       // a string with a backslash in it
  std::size_t begin;  // offset of its first byte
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

// Cuts a line into JSON tokens, left to right, one token a call.
class JsonTokens {
 public:
  explicit JsonTokens(std::string_view line) : line_(line) {
    const std::size_t last_quote = line.rfind('"');
    last_quote_ = last_quote == std::string_view::npos ? 0 : last_quote;
  }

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

  // Inlined where it is called: a line is mostly short tokens, and a call
  // for each would cost more than reading it.
  [[gnu::always_inline]] Token Next() {
    SkipSpace();
    if (at_ == line_.size()) return Made(TokenKind::kEnd, at_, at_ + 1);
    const std::size_t begin = at_++;
    const char c = line_[begin];
    if (c == '"') return String(begin);
    const TokenKind kind = kOneByteTokens[static_cast<unsigned char>(c)];
    if (kind != TokenKind::kBroken) return Made(kind, begin, at_);
    return Word(begin);
  }

  // Takes the one-byte token `c` when it comes next; true if it did.
  [[gnu::always_inline]] bool Take(char c) {
    if (!At(c)) {
      SkipSpace();
      if (!At(c)) return false;
    }
    column_ = ++at_;
    return true;
  }

  // The column of the last token's last byte; for kEnd and kBroken, the
  // column of the fault.
  std::size_t Column() const { return column_; }

  // The last token's text, when it is a string: between its quotes, escapes
  // as they stand.
  std::string_view Inside(const Token& token) const {
    return {line_.data() + token.begin + 1, column_ - token.begin - 2};
  }

  std::string_view Text(const Token& token) const {
    return {line_.data() + token.begin, column_ - token.begin};
  }

  // What is wrong at the last kBroken token.
  std::string Problem() const {
    if (control_character_ >= 0) return DescribeControlCharacter(control_character_);
    return problem_;
  }

  // True when a string held bytes beyond ASCII: the scan does not check
  // that they form UTF-8.
  bool SawNonAscii() const { return saw_non_ascii_; }

  // True when a number character follows the token at once.
  bool RunsOn() const {
    if (column_ == line_.size()) return false;
    const char c = line_[column_];
    return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
  }

 private:
  Token Made(TokenKind kind, std::size_t begin, std::size_t column, bool escaped = false) {
    column_ = column;
    return {kind, escaped, begin};
  }

  // The fault is at `offset`, or at the line's end when that is past it.
  Token Broken(std::size_t offset, const char* problem) {
    problem_ = problem;
    return Made(TokenKind::kBroken, offset, offset + 1);
  }

  bool At(char c) const { return at_ < line_.size() && line_[at_] == c; }
  bool AtDigit() const { return at_ < line_.size() && IsDigit(line_[at_]); }
  void SkipDigits() {
    std::size_t at = at_;
    while (at < line_.size() && IsDigit(line_[at])) ++at;
    at_ = at;
  }

  // A token that starts with a letter or a digit, or no token at all.
  [[gnu::noinline]] Token Word(std::size_t begin) {
    switch (line_[begin]) {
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

  // The loops over bytes count in a local: the compiler cannot tell that
  // the line's bytes do not overlap at_, and would store it at every byte.
  void SkipSpace() {
    std::size_t at = at_;
    while (at < line_.size() && IsJsonSpace(line_[at])) ++at;
    at_ = at;
  }

  Token Literal(std::size_t begin, std::string_view word, TokenKind kind) {
    for (std::size_t i = 1; i < word.size(); ++i, ++at_) {
      if (!At(word[i])) return Broken(at_, "invalid literal");
    }
    return Made(kind, begin, at_);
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
    return Made(TokenKind::kNumber, begin, at_);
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

  // Called for every string: its plain run of ASCII is skipped in a tight
  // loop, the rest is looked at byte by byte.
  [[gnu::always_inline]] Token String(std::size_t begin) {
    bool escaped = false;
    for (;;) {
      std::size_t at = at_;
      if (at <= last_quote_) {
        // The line's last quote ends the run at the latest.
        while (!kStopsString[static_cast<unsigned char>(line_[at])]) ++at;
      } else {
        while (at < line_.size() && !kStopsString[static_cast<unsigned char>(line_[at])]) ++at;
      }
      if (at == line_.size()) return Broken(at, "invalid string: missing closing quote");
      const auto c = static_cast<unsigned char>(line_[at]);
      at_ = at + 1;
      if (c == '"') return Made(TokenKind::kString, begin, at_, escaped);
      if (c >= 0x80) {
        saw_non_ascii_ = true;
      } else if (c == '\\') {
        escaped = true;
        if (const std::size_t fault = Escape(); fault != kNoFault) {
          return Made(TokenKind::kBroken, fault, fault + 1);
        }
      } else {
        control_character_ = c;
        return Made(TokenKind::kBroken, at, at + 1);
      }
    }
  }

  static constexpr std::size_t kNoFault = std::string_view::npos;

  // The offset of a fault, with what is wrong there.
  std::size_t Fault(std::size_t offset, const char* problem) {
    problem_ = problem;
    return offset;
  }

  // Reads the escape that follows a backslash; returns kNoFault or where
  // the escape is wrong.
  [[gnu::noinline]] std::size_t Escape() {
    constexpr const char* kForbidden = "invalid string: forbidden character after backslash";
    constexpr const char* kShortUnicode = "invalid string: '\\u' must be followed by 4 hex digits";
    constexpr const char* kLoneHigh =
        "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF";
    if (at_ == line_.size()) return Fault(at_, kForbidden);
    const char kind = line_[at_++];
    if (kind == '"' || kind == '\\' || kind == '/' || kind == 'b' || kind == 'f' || kind == 'n' ||
        kind == 'r' || kind == 't') {
      return kNoFault;
    }
    if (kind != 'u') return Fault(at_ - 1, kForbidden);
    int unit = 0;
    if (!CodeUnit(unit)) return Fault(at_, kShortUnicode);
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return Fault(at_ - 1, "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
    }
    if (unit < 0xD800 || unit > 0xDBFF) return kNoFault;
    // A high surrogate: the low one must follow as the next escape.
    if (!At('\\')) return Fault(at_, kLoneHigh);
    ++at_;
    if (!At('u')) return Fault(at_, kLoneHigh);
    ++at_;
    if (!CodeUnit(unit)) return Fault(at_, kShortUnicode);
    if (unit < 0xDC00 || unit > 0xDFFF) return Fault(at_ - 1, kLoneHigh);
    return kNoFault;
  }

  std::string_view line_;
  std::size_t at_ = 0;  // the next byte to read
  std::size_t column_ = 0;
  std::size_t last_quote_;  // the offset of the line's last '"', or 0
  const char* problem_ = nullptr;
  int control_character_ = -1;  // when the problem is one, its code
  bool saw_non_ascii_ = false;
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
    const Token first = tokens_.First();
    // Anything but an object is refused here, with its reason.
    if (first.kind != TokenKind::kBeginObject) return Value(first);
    Open(false);
    if (!Members()) return false;
    const Token end = tokens_.Next();
    if (end.kind != TokenKind::kEnd) return Unexpected(end, "end of input");
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (!seen_[i]) texts_[i].clear();
    }
    return true;
  }

  bool SawNonAscii() const { return tokens_.SawNonAscii(); }

 private:
  // The members of the outer object, from just after its '{' to its '}'.
  bool Members() {
    Token token = tokens_.Next();
    if (token.kind == TokenKind::kEndObject) return true;
    for (;;) {
      if (token.kind != TokenKind::kString) return Unexpected(token, "string literal");
      if (!Key(token)) return false;
      if (!tokens_.Take(':')) return Unexpected(tokens_.Next(), "':'");
      if (!Value(tokens_.Next()) || !Nested()) return false;
      if (tokens_.Take('}')) return true;
      if (!tokens_.Take(',')) return Unexpected(tokens_.Next(), "'}'");
      token = tokens_.Next();
    }
  }

  // Where the walk through a nested value stands: what may come next.
  enum class Place {
    kValue,
    kFirstKey,      // a key or '}', just after '{'
    kKey,           // just after a ',' in an object
    kFirstElement,  // a value or ']', just after '['
    kAfterMember,   // ',' or '}'
    kAfterElement,  // ',' or ']'
  };

  Place AfterValue() const {
    return in_array_[depth_ - 1] ? Place::kAfterElement : Place::kAfterMember;
  }

  // The place after `token`, a value that was read.
  Place After(const Token& token) const {
    if (token.kind == TokenKind::kBeginObject) return Place::kFirstKey;
    if (token.kind == TokenKind::kBeginArray) return Place::kFirstElement;
    return AfterValue();
  }

  // Walks the value that a member of the outer object opened, if it opened
  // one, up to its end: nothing in it is kept.
  bool Nested() {
    if (depth_ == 1) return true;
    Place place = in_array_[depth_ - 1] ? Place::kFirstElement : Place::kFirstKey;
    while (depth_ > 1) {
      const Token token = tokens_.Next();
      switch (place) {
        case Place::kFirstElement:
          if (token.kind == TokenKind::kEndArray) {
            place = Close();
            break;
          }
          [[fallthrough]];
        case Place::kValue:
          if (!Value(token)) return false;
          place = After(token);
          break;
        case Place::kFirstKey:
          if (token.kind == TokenKind::kEndObject) {
            place = Close();
            break;
          }
          [[fallthrough]];
        case Place::kKey:
          if (token.kind != TokenKind::kString) return Unexpected(token, "string literal");
          if (!tokens_.Take(':')) return Unexpected(tokens_.Next(), "':'");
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
      }
    }
    return true;
  }

  Place Close() {
    --depth_;
    return AfterValue();
  }

  // The paths that reject stay out of the way of the reading.
  [[gnu::cold]] bool Reject(std::string why) {
    why_ = std::move(why);
    return false;
  }

  // A fault in the JSON text at `token`, with what may stand there.
  [[gnu::cold]] bool Unexpected(const Token& token, std::string_view expected) {
    std::string why = "invalid JSON at column " + std::to_string(tokens_.Column()) + ": ";
    if (token.kind == TokenKind::kBroken) {
      why += tokens_.Problem();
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
    return (depth_ > 1 || (depth_ == 1 && member_ < 0)) || RejectNonString(kind);
  }

  [[gnu::cold]] bool RejectNonString(std::string_view kind) {
    if (depth_ == 0) return Reject("expected a JSON object, found " + std::string(kind));
    return Reject("member \"" +
                  std::string(kCoefficientColumns[static_cast<std::size_t>(member_)]) + "\" is " +
                  std::string(kind) + ", not a string");
  }

  // A value where one may stand: the line itself, a member's value, or
  // anything nested in a member.
  [[gnu::always_inline]] bool Value(const Token& token) {
    switch (token.kind) {
      case TokenKind::kBeginObject:
        return NonString("an object") && Open(false);
      case TokenKind::kBeginArray:
        return NonString("an array") && Open(true);
      case TokenKind::kString:
        if (!AtCoefficient()) return NonString("a string");
        if (token.escaped) {
          Unescape(tokens_.Inside(token), texts_[static_cast<std::size_t>(member_)]);
        } else {
          texts_[static_cast<std::size_t>(member_)].assign(tokens_.Inside(token));
        }
        member_ = -1;
        return true;
      case TokenKind::kNumber:
        return Number(token);
      case TokenKind::kTrue:
      case TokenKind::kFalse:
        return NonString("a boolean");
      case TokenKind::kNull:
        return NonString("null");
      case TokenKind::kBroken:
        return Unexpected(token, {});
      default:
        return Unexpected(token, "'[', '{', or a literal");
    }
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
    if ((read || tokens_.RunsOn()) && BeyondDoubleRange(tokens_.Text(token))) {
      return Reject(DescribeOutOfRange(token.begin + 1, tokens_.Text(token)));
    }
    return NonString("a number");
  }

  // A key of the outer object.
  bool Key(const Token& token) {
    std::string_view name = tokens_.Inside(token);
    if (token.escaped) {
      Unescape(name, unescaped_name_);
      name = unescaped_name_;
    }
    member_ = name.size() == 1 ? kCoefficientOfLetter[static_cast<unsigned char>(name[0])] : -1;
    if (member_ < 0) return true;
    const auto index = static_cast<std::size_t>(member_);
    if (seen_[index]) return Reject("member \"" + std::string(name) + "\" appears twice");
    seen_[index] = true;
    return true;
  }

  JsonTokens tokens_;
  CoefficientTexts& texts_;
  std::string& why_;
  std::size_t depth_ = 0;
  // Whether each level, from the outer object's on, is an array.
  std::bitset<kMaxNesting> in_array_;
  int member_ = -1;  // the index of the coefficient whose value comes next
  std::array<bool, 4> seen_{};
  std::string unescaped_name_;  // a key's, when it holds escapes
};

}  // namespace

bool ReadEquationLine(std::string_view line, CoefficientTexts& texts, std::string& why) {
  EquationReader reader(line, texts, why);
  const bool read = reader.Read();
  // A byte that is no text is told before any fault of the JSON. The scan
  // finds no JSON in a NUL byte nor in a byte beyond ASCII outside strings,
  // so a line it reads has them, if at all, inside strings.
  if (read && !reader.SawNonAscii()) return true;
  if (const auto fault = FindTextFault(line)) {
    why = DescribeTextFault(*fault);
    return false;
  }
  return read;
}

}  // namespace cubic::batch
