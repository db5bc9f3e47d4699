#include "batch/json_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

#include "batch/text_check.h"
#include "solver/field_names.h"

// The line is read in two layers: JsonTokens cuts it into tokens and checks
// each one's form; EquationReader walks the tokens as the JSON grammar allows,
// with a stack of the objects and arrays it is in, and keeps the coefficient
// texts of the outer object. Both stop at the first fault.
namespace cubic::batch {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hex digit, or -1 for any other byte.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  const int lower = c | 0x20;
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The bytes at which a string's plain run of ASCII stops: its end, an
// escape, a control character, a byte of a longer UTF-8 sequence.
constexpr std::array<bool, 256> kStopsString = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0; c < 0x100; ++c) table[c] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
  return table;
}();

bool StopsString(char c) { return kStopsString[static_cast<unsigned char>(c)]; }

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

// What a fault's text calls a token, by its kind; kBroken has no name.
constexpr std::array<std::string_view, 12> kTokenNames = {
    "'{'",          "'}'",          "'['",          "']'",          "':'",          "','",
    "string literal", "number literal", "true literal", "false literal", "null literal",
    "end of input"};

std::string_view NameOf(TokenKind kind) { return kTokenNames[static_cast<std::size_t>(kind)]; }

// The tokens of one byte, in the order of TokenKind.
constexpr std::string_view kOneByteTokens = "{}[]:,";

// The literals, in the order of TokenKind from kTrue on.
constexpr std::array<std::string_view, 3> kLiterals = {"true", "false", "null"};

// The kind of the token that a byte starts, by the byte: the tokens of one
// byte are in the order of TokenKind; kBroken for a byte that starts none.
constexpr std::array<TokenKind, 256> kTokenStartedBy = [] {
  std::array<TokenKind, 256> table{};
  table.fill(TokenKind::kBroken);
  for (std::size_t i = 0; i < kOneByteTokens.size(); ++i) {
    table[static_cast<unsigned char>(kOneByteTokens[i])] = static_cast<TokenKind>(i);
  }
  for (const char c : std::string_view("-0123456789")) table[static_cast<unsigned char>(c)] = TokenKind::kNumber;
  for (std::size_t i = 0; i < kLiterals.size(); ++i) {
    table[static_cast<unsigned char>(kLiterals[i][0])] =
        static_cast<TokenKind>(static_cast<std::size_t>(TokenKind::kTrue) + i);
  }
  table['"'] = TokenKind::kString;
  return table;
}();

// What may follow a backslash other than 'u', and what each one stands for.
constexpr std::string_view kEscapes = "\"\\/bfnrt";
constexpr std::string_view kEscaped = "\"\\/\b\f\n\r\t";

// One token; JsonTokens tells where the last one ends.
struct Token {
  TokenKind kind;
  bool escaped;       // a string with a backslash in it
  std::size_t begin;  // offset of its first byte
};

// The coefficient that a member named by one letter stands for, by the
// letter: its index in kCoefficientColumns, or -1.
constexpr std::array<int, 256> kCoefficientOfLetter = [] {
  static_assert(std::all_of(kCoefficientColumns.begin(), kCoefficientColumns.end(),
                            [](std::string_view name) { return name.size() == 1; }));
  std::array<int, 256> table{};
  table.fill(-1);
  for (std::size_t i = 0; i < kCoefficientColumns.size(); ++i) {
    table[static_cast<unsigned char>(kCoefficientColumns[i][0])] = static_cast<int>(i);
  }
  return table;
}();

// Names of the control characters, for the text that asks for their escape.
constexpr std::array<std::string_view, 0x20> kControlNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

std::string DescribeControlCharacter(std::size_t c) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  const std::string code = {'0', '0', kHex[c >> 4], kHex[c & 0xF]};
  std::string text = "invalid string: control character U+" + code + " (" +
                     std::string(kControlNames[c]) + ") must be escaped to \\u" + code;
  // \b, \t, \n, \f and \r; 0x0B has no short escape.
  if (const std::size_t short_escape = kEscaped.find(static_cast<char>(c));
      short_escape != std::string_view::npos) {
    text.append(" or \\").push_back(kEscapes[short_escape]);
  }
  return text;
}

// Cuts a line into JSON tokens, left to right, one token a call.
class JsonTokens {
 public:
  explicit JsonTokens(std::string_view line)
      : line_(line), last_quote_(std::min(line.rfind('"'), line.size())) {}

  // The first token. A line may open with a UTF-8 byte-order mark; one that
  // opens with the mark's first byte must hold all of it.
  Token First() {
    if (!At('\xEF')) return Next();
    for (const char c : std::string_view("\xEF\xBB\xBF")) {
      if (!Skip(c)) return Broken(at_, "invalid BOM; must be 0xEF 0xBB 0xBF if given");
    }
    return Next();
  }

  // Inlined where it is called: a line is mostly short tokens, and a call
  // for each would cost more than reading it.
  [[gnu::always_inline]] Token Next() {
    // The loops over bytes count in a local: the compiler cannot tell that
    // the line's bytes do not overlap at_, and would store it at every byte.
    std::size_t begin = at_;
    while (begin < line_.size() && IsJsonSpace(line_[begin])) ++begin;
    if (begin == line_.size()) return Made(TokenKind::kEnd, begin, begin + 1);
    at_ = begin + 1;
    if (line_[begin] == '"') return String(begin);  // the commonest token, ahead of the table
    const TokenKind kind = kTokenStartedBy[static_cast<unsigned char>(line_[begin])];
    switch (kind) {
      case TokenKind::kNumber:
        return Number(begin);
      case TokenKind::kTrue:
      case TokenKind::kFalse:
      case TokenKind::kNull:
        return Literal(begin, kind);
      case TokenKind::kBroken:
        return Broken(begin, "invalid literal");
      default:
        return Made(kind, begin, at_);
    }
  }

  // Takes the token of one byte `c` when it comes next; true if it did.
  [[gnu::always_inline]] bool Take(char c) {
    if (!At(c)) {
      while (at_ < line_.size() && IsJsonSpace(line_[at_])) ++at_;
      if (!At(c)) return false;
    }
    column_ = ++at_;
    return true;
  }

  // The column of the last token's last byte; for kEnd and kBroken, the
  // column of the fault.
  std::size_t Column() const { return column_; }

  // The last token's text, and, when it is a string, its text between its
  // quotes with the escapes as they stand.
  std::string_view Text(const Token& token) const {
    return {line_.data() + token.begin, column_ - token.begin};
  }
  std::string_view Inside(const Token& token) const {
    return {line_.data() + token.begin + 1, column_ - token.begin - 2};
  }

  // What is wrong at the last kBroken token.
  const std::string& Problem() const { return problem_; }

  // True when a string held bytes beyond ASCII: the scan does not check
  // that they form UTF-8.
  bool SawNonAscii() const { return saw_non_ascii_; }

  // True when a number character follows the last token at once.
  bool RunsOn() const {
    return column_ < line_.size() &&
           std::string_view("0123456789+-.eE").find(line_[column_]) != std::string_view::npos;
  }

 private:
  Token Made(TokenKind kind, std::size_t begin, std::size_t column, bool escaped = false) {
    column_ = column;
    return {kind, escaped, begin};
  }

  // The fault is at `offset`, or at the line's end when that is past it.
  [[gnu::cold]] Token Broken(std::size_t offset, std::string problem) {
    problem_ = std::move(problem);
    return Made(TokenKind::kBroken, offset, offset + 1);
  }

  bool At(char c) const { return at_ < line_.size() && line_[at_] == c; }

  // Takes the byte `c` when it comes next; true if it did.
  bool Skip(char c) { return At(c) && ++at_; }

  // True when at least one digit was skipped.
  bool SkipDigits() {
    const std::size_t begin = at_;
    while (at_ < line_.size() && IsDigit(line_[at_])) ++at_;
    return at_ > begin;
  }

  Token Literal(std::size_t begin, TokenKind kind) {
    const std::string_view word =
        kLiterals[static_cast<std::size_t>(kind) - static_cast<std::size_t>(TokenKind::kTrue)];
    for (; at_ - begin < word.size(); ++at_) {
      if (!At(word[at_ - begin])) return Broken(at_, "invalid literal");
    }
    return Made(kind, begin, at_);
  }

  // RFC 8259's number: -? (0 | [1-9][0-9]*) (.[0-9]+)? ([eE][+-]?[0-9]+)?
  Token Number(std::size_t begin) {
    at_ = begin;
    if (Skip('-') && !(at_ < line_.size() && IsDigit(line_[at_]))) {
      return Broken(at_, "invalid number; expected digit after '-'");
    }
    if (!Skip('0')) SkipDigits();  // no more digits may follow a leading zero
    if (Skip('.') && !SkipDigits()) {
      return Broken(at_, "invalid number; expected digit after '.'");
    }
    if (Skip('e') || Skip('E')) {
      if (Skip('+') || Skip('-')) {
        if (!SkipDigits()) return Broken(at_, "invalid number; expected digit after exponent sign");
      } else if (!SkipDigits()) {
        return Broken(at_, "invalid number; expected '+', '-', or digit after exponent");
      }
    }
    return Made(TokenKind::kNumber, begin, at_);
  }

  // The plain run of ASCII of a string is skipped in a tight loop, the rest
  // is looked at byte by byte.
  [[gnu::always_inline]] Token String(std::size_t begin) {
    bool escaped = false;
    for (;;) {
      std::size_t at = at_;
      if (at < last_quote_) {
        while (!StopsString(line_[at])) ++at;  // the line's last quote stops it at the latest
      } else {
        while (at < line_.size() && !StopsString(line_[at])) ++at;
      }
      if (at == line_.size()) return Broken(at, "invalid string: missing closing quote");
      at_ = at + 1;
      const char c = line_[at];
      if (c == '"') return Made(TokenKind::kString, begin, at_, escaped);
      if (c == '\\') {
        escaped = true;
        if (const char* problem = Escape()) return Broken(at_, problem);
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        saw_non_ascii_ = true;
      } else {
        return Broken(at_ - 1, DescribeControlCharacter(static_cast<std::size_t>(c)));
      }
    }
  }

  // Four hex digits, then at_ past them; false on a fault, at_ at it.
  bool CodeUnit(int& unit) {
    unit = 0;
    for (int i = 0; i < 4; ++i, ++at_) {
      const int digit = at_ < line_.size() ? HexValue(line_[at_]) : -1;
      if (digit < 0) return false;
      unit = unit * 16 + digit;
    }
    return true;
  }

  // Reads the escape that follows a backslash. Returns nothing, or what is
  // wrong with at_ at the fault.
  const char* Escape() {
    constexpr const char* kForbidden = "invalid string: forbidden character after backslash";
    constexpr const char* kShortUnicode = "invalid string: '\\u' must be followed by 4 hex digits";
    constexpr const char* kLoneHigh =
        "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF";
    if (at_ == line_.size()) return kForbidden;
    const char kind = line_[at_++];
    if (kind != 'u') return kEscapes.find(kind) == std::string_view::npos ? Back(kForbidden) : nullptr;
    const auto low = [](int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    int unit = 0;
    if (!CodeUnit(unit)) return kShortUnicode;
    if (low(unit)) return Back("invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
    if (unit < 0xD800 || unit > 0xDBFF) return nullptr;
    // A high surrogate: the low one must follow as the next escape.
    if (!Skip('\\') || !Skip('u')) return kLoneHigh;
    if (!CodeUnit(unit)) return kShortUnicode;
    return low(unit) ? nullptr : Back(kLoneHigh);
  }

  // A fault at the byte before at_.
  const char* Back(const char* problem) {
    --at_;
    return problem;
  }

  std::string_view line_;
  std::size_t at_ = 0;  // the next byte to read
  std::size_t column_ = 0;
  std::size_t last_quote_;  // the offset of the line's last '"', or its size
  std::string problem_;
  bool saw_non_ascii_ = false;
};

// `text` holds four hex digits from `at` on.
char32_t CodeUnitAt(std::string_view text, std::size_t at) {
  char32_t unit = 0;
  for (const char c : text.substr(at, 4)) unit = unit * 16 + static_cast<char32_t>(HexValue(c));
  return unit;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
    return;
  }
  // The first byte holds the count of the bytes that follow it.
  constexpr std::array<unsigned, 4> kLead = {0, 0xC0, 0xE0, 0xF0};
  const int tail = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
  out += static_cast<char>(kLead[static_cast<std::size_t>(tail)] | (code >> (6 * tail)));
  for (int i = tail - 1; i >= 0; --i) out += static_cast<char>(0x80 | ((code >> (6 * i)) & 0x3F));
}

// `inside` is a string token's text between its quotes, checked already.
void Unescape(std::string_view inside, std::string& out) {
  out.clear();
  for (std::size_t at = 0; at < inside.size();) {
    const std::size_t backslash = inside.find('\\', at);
    out.append(inside.substr(at, backslash - at));
    if (backslash == std::string_view::npos) break;
    const char kind = inside[backslash + 1];
    at = backslash + 2;
    if (kind != 'u') {
      out += kEscaped[kEscapes.find(kind)];
      continue;
    }
    char32_t code = CodeUnitAt(inside, at);
    at += 4;
    if (code >= 0xD800 && code <= 0xDBFF) {  // and its low surrogate follows
      code = 0x10000 + ((code - 0xD800) << 10) + (CodeUnitAt(inside, at + 2) - 0xDC00);
      at += 6;
    }
    AppendUtf8(out, code);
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
    Token token = tokens_.First();
    // Anything but an object is refused here, with its reason.
    if (token.kind != TokenKind::kBeginObject) return Value(token);
    Open(false);
    bool after_value = false;  // else just after the '{' or '[' of the level
    while (depth_ > 0) {
      const char closer = closers_[depth_ - 1];
      const bool in_array = closer == ']';
      if (tokens_.Take(closer)) {
        --depth_;
        after_value = true;
        continue;
      }
      if (after_value && !tokens_.Take(',')) {
        return Unexpected(tokens_.Next(), in_array ? "']'" : "'}'");
      }
      token = tokens_.Next();
      if (!in_array) {
        if (token.kind != TokenKind::kString) return Unexpected(token, "string literal");
        if (depth_ == 1 && !Key(token)) return false;
        if (!tokens_.Take(':')) return Unexpected(tokens_.Next(), "':'");
        token = tokens_.Next();
      }
      const std::size_t depth = depth_;
      if (!Value(token)) return false;
      after_value = depth_ == depth;
    }
    token = tokens_.Next();
    if (token.kind != TokenKind::kEnd) return Unexpected(token, "end of input");
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (!seen_[i]) texts_[i].clear();
    }
    return true;
  }

  bool SawNonAscii() const { return tokens_.SawNonAscii(); }

 private:
  // A value where one may stand: the line itself, a member's value, or
  // anything nested in a member.
  [[gnu::always_inline]] bool Value(const Token& token) {
    switch (token.kind) {
      case TokenKind::kBeginObject:
        return NonString("an object") && Open(false);
      case TokenKind::kBeginArray:
        return NonString("an array") && Open(true);
      case TokenKind::kString:
        if (member_ < 0) return NonString("a string");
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
        return Unexpected(token, {});  // a fault inside a value's text says what is wrong
      default:
        return Unexpected(token, "'[', '{', or a literal");
    }
  }

  bool Open(bool array) {
    if (depth_ == kMaxNesting) {
      return Reject("nesting deeper than " + std::to_string(kMaxNesting) + " levels");
    }
    closers_[depth_++] = array ? ']' : '}';
    return true;
  }

  // A value other than a string (of the given kind) is wrong as the line
  // itself or where a coefficient text belongs; elsewhere it is ignored.
  bool NonString(std::string_view kind) {
    if (depth_ > 0 && member_ < 0) return true;
    if (depth_ == 0) return Reject("expected a JSON object, found " + std::string(kind));
    return Reject("member \"" + std::string(kCoefficientColumns[static_cast<std::size_t>(member_)]) +
                  "\" is " + std::string(kind) + ", not a string");
  }

  // A number that is read (the line itself, a coefficient) must be one a
  // double holds. One that is ignored is never converted, so that any size
  // of it is accepted; but when further number characters follow it at once
  // the line is broken anyway, and then its range is told first, as for a
  // number that is read.
  bool Number(const Token& token) {
    const bool read = depth_ == 0 || member_ >= 0;
    if ((read || tokens_.RunsOn()) && BeyondDoubleRange(tokens_.Text(token))) {
      return Reject(DescribeOutOfRange(token.begin + 1, tokens_.Text(token)));
    }
    return NonString("a number");
  }

  // A key of the outer object: the coefficient whose value comes next, if
  // it names one.
  bool Key(const Token& token) {
    std::string_view name = tokens_.Inside(token);
    if (token.escaped) {
      Unescape(name, unescaped_name_);
      name = unescaped_name_;
    }
    member_ = name.size() == 1 ? kCoefficientOfLetter[static_cast<unsigned char>(name[0])] : -1;
    if (member_ < 0) return true;
    if (seen_[static_cast<std::size_t>(member_)]) {
      return Reject("member \"" + std::string(name) + "\" appears twice");
    }
    seen_[static_cast<std::size_t>(member_)] = true;
    return true;
  }

  // A fault in the JSON text at `token`, with what may stand there.
  [[gnu::cold]] bool Unexpected(const Token& token, std::string_view expected) {
    std::string why = "invalid JSON at column " + std::to_string(tokens_.Column()) + ": ";
    if (token.kind == TokenKind::kBroken) {
      why += tokens_.Problem();
    } else {
      why.append("unexpected ").append(NameOf(token.kind));
    }
    if (!expected.empty()) why.append("; expected ").append(expected);
    return Reject(std::move(why));
  }

  [[gnu::cold]] bool Reject(std::string why) {
    why_ = std::move(why);
    return false;
  }

  JsonTokens tokens_;
  CoefficientTexts& texts_;
  std::string& why_;
  std::size_t depth_ = 0;
  std::array<char, kMaxNesting> closers_;  // for each level open, the outer object's first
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
