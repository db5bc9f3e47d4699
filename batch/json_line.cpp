#include "batch/json_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>
#include <utility>

#include "batch/text_check.h"
#include "solver/field_names.h"

// The line is read in two layers: JsonTokens cuts it into tokens and checks
// each one's form; EquationReader walks the tokens as the JSON grammar allows,
// with a stack of the objects and arrays it is in, and keeps the coefficient
// texts of the outer object. Both stop at the first fault.
namespace cubic::batch {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The bytes at which a string's plain run of ASCII stops: its end, an
// escape, a control character, a byte of a longer UTF-8 sequence.
constexpr std::array<bool, 256> kStopsString = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0; c < table.size(); ++c) {
    table[c] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
  }
  return table;
}();

// The index of no coefficient: past those of kCoefficientColumns.
constexpr std::size_t kNoCoefficient = kCoefficientColumns.size();

enum class TokenKind {
  kBeginObject,  // the tokens of one byte first, in the order of kOneByteTokens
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

constexpr std::string_view kOneByteTokens = "{}[]:,";
constexpr std::array<std::pair<std::string_view, TokenKind>, 3> kLiterals = {
    {{"true", TokenKind::kTrue}, {"false", TokenKind::kFalse}, {"null", TokenKind::kNull}}};

// What a fault's text calls a token of `kind`, any but kBroken.
std::string NameOf(TokenKind kind) {
  constexpr std::array<std::string_view, 6> kLongerNames = {"string literal", "number literal",
                                                            "true literal",   "false literal",
                                                            "null literal",   "end of input"};
  const auto index = static_cast<std::size_t>(kind);
  if (index < kOneByteTokens.size()) return {'\'', kOneByteTokens[index], '\''};
  return std::string(kLongerNames[index - kOneByteTokens.size()]);
}

// What may follow a backslash other than 'u', and what each one stands for.
constexpr std::string_view kEscapes = "\"\\/bfnrt";
constexpr std::string_view kEscaped = "\"\\/\b\f\n\r\t";

// Reads the four hex digits of a \u escape at the start of `text` into
// `unit`; returns how many it found, four at most.
std::size_t ReadCodeUnit(std::string_view text, unsigned& unit) {
  const char* const end = text.data() + std::min<std::size_t>(text.size(), 4);
  return static_cast<std::size_t>(std::from_chars(text.data(), end, unit, 16).ptr - text.data());
}

bool IsHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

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
  // \b, \t, \n, \f and \r have a short escape too.
  if (const std::size_t short_escape = kEscaped.find(static_cast<char>(c));
      short_escape != std::string_view::npos) {
    text.append(" or \\").push_back(kEscapes[short_escape]);
  }
  return text;
}

// One token; JsonTokens tells where the last one ends.
struct Token {
  TokenKind kind;
  bool escaped;       // a string with a backslash in it
  std::size_t begin;  // offset of its first byte
};

// Cuts a line into JSON tokens, left to right, one token a call.
class JsonTokens {
 public:
  explicit JsonTokens(std::string_view line) : line_(line) {}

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
    // Bytes are counted in a local: the compiler cannot tell that the line's
    // bytes do not overlap at_, and would store it at every byte.
    std::size_t begin = at_;
    while (begin < line_.size() && IsJsonSpace(line_[begin])) ++begin;
    if (begin == line_.size()) return Made(TokenKind::kEnd, begin, begin + 1);
    at_ = begin + 1;
    const char c = line_[begin];
    if (c == '"') return String(begin);
    if (const auto* const one = std::find(kOneByteTokens.begin(), kOneByteTokens.end(), c);
        one != kOneByteTokens.end()) {
      return Made(static_cast<TokenKind>(one - kOneByteTokens.begin()), begin, at_);
    }
    if (c == '-' || IsDigit(c)) return Number(begin);
    return Literal(begin);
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

  // The last token's text, and a string's between its quotes, escapes as
  // they stand.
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
  bool Skip(char c) {
    if (!At(c)) return false;
    ++at_;
    return true;
  }

  // True when at least one digit was skipped.
  bool SkipDigits() {
    const std::size_t begin = at_;
    while (at_ < line_.size() && IsDigit(line_[at_])) ++at_;
    return at_ > begin;
  }

  // true, false or null, or no token at all.
  Token Literal(std::size_t begin) {
    for (const auto& [word, kind] : kLiterals) {
      if (word[0] != line_[begin]) continue;
      for (; at_ - begin < word.size(); ++at_) {
        if (!At(word[at_ - begin])) return Broken(at_, "invalid literal");
      }
      return Made(kind, begin, at_);
    }
    return Broken(begin, "invalid literal");
  }

  // RFC 8259's number: -? (0 | [1-9][0-9]*) (.[0-9]+)? ([eE][+-]?[0-9]+)?
  Token Number(std::size_t begin) {
    at_ = begin;
    if (Skip('-') && !(at_ < line_.size() && IsDigit(line_[at_]))) {
      return Broken(at_, "invalid number; expected digit after '-'");
    }
    if (!Skip('0')) SkipDigits();  // no more digits may follow a leading zero
    if (Skip('.') && !SkipDigits()) return Broken(at_, "invalid number; expected digit after '.'");
    if (Skip('e') || Skip('E')) {
      const bool signed_exponent = Skip('+') || Skip('-');
      if (!SkipDigits()) {
        return Broken(at_, signed_exponent
                               ? "invalid number; expected digit after exponent sign"
                               : "invalid number; expected '+', '-', or digit after exponent");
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
      while (at < line_.size() && !kStopsString[static_cast<unsigned char>(line_[at])]) ++at;
      if (at == line_.size()) return Broken(at, "invalid string: missing closing quote");
      at_ = at + 1;
      const auto c = static_cast<unsigned char>(line_[at]);
      if (c == '"') return Made(TokenKind::kString, begin, at_, escaped);
      if (c == '\\') {
        escaped = true;
        if (const char* problem = Escape()) return Broken(at_, problem);
      } else if (c >= 0x80) {
        saw_non_ascii_ = true;
      } else {
        return Broken(at, DescribeControlCharacter(c));
      }
    }
  }

  // Reads the escape that follows a backslash. Returns nothing, or what is
  // wrong with at_ at the fault.
  const char* Escape() {
    constexpr const char* kForbidden = "invalid string: forbidden character after backslash";
    constexpr const char* kShortUnicode = "invalid string: '\\u' must be followed by 4 hex digits";
    constexpr const char* kLoneHigh =
        "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF";
    if (at_ == line_.size()) return kForbidden;
    const char kind = line_[at_];
    if (kind != 'u' && kEscapes.find(kind) == std::string_view::npos) return kForbidden;
    if (line_[at_++] != 'u') return nullptr;
    unsigned unit = 0;
    if (!HexDigits(unit)) return kShortUnicode;
    if (IsLowSurrogate(unit)) {
      return Back("invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
    }
    if (!IsHighSurrogate(unit)) return nullptr;
    // The low surrogate must follow as the next escape.
    if (!Skip('\\') || !Skip('u')) return kLoneHigh;
    if (!HexDigits(unit)) return kShortUnicode;
    return IsLowSurrogate(unit) ? nullptr : Back(kLoneHigh);
  }

  // The four hex digits of a \u escape; at_ past them, or at the first byte
  // that is none.
  bool HexDigits(unsigned& unit) {
    const std::size_t digits = ReadCodeUnit(line_.substr(at_), unit);
    at_ += digits;
    return digits == 4;
  }

  // A fault at the byte before at_.
  const char* Back(const char* problem) {
    --at_;
    return problem;
  }

  std::string_view line_;
  std::size_t at_ = 0;  // the next byte to read
  std::size_t column_ = 0;
  std::string problem_;
  bool saw_non_ascii_ = false;
};

void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
    return;
  }
  // The first byte tells how many follow it.
  constexpr std::array<unsigned, 4> kFirstBits = {0, 0xC0, 0xE0, 0xF0};
  const unsigned following = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
  out += static_cast<char>(kFirstBits[following] | (code >> (6 * following)));
  for (unsigned i = following; i-- > 0;) {
    out += static_cast<char>(0x80 | ((code >> (6 * i)) & 0x3F));
  }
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
    unsigned code = 0;
    at += ReadCodeUnit(inside.substr(at), code);
    if (IsHighSurrogate(code)) {  // with its low surrogate after it
      unsigned low = 0;
      at += 2 + ReadCodeUnit(inside.substr(at + 2), low);
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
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
    Open('}');
    bool after_value = false;  // else just after the level's '{' or '['
    while (depth_ > 0) {
      const char closer = closers_[depth_ - 1];
      if (tokens_.Take(closer)) {
        --depth_;
        after_value = true;
        continue;
      }
      if (after_value && !tokens_.Take(',')) {
        return Unexpected(tokens_.Next(), closer == '}' ? "'}'" : "']'");
      }
      token = tokens_.Next();
      if (closer == '}') {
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
        return NonString("an object") && Open('}');
      case TokenKind::kBeginArray:
        return NonString("an array") && Open(']');
      case TokenKind::kString:
        if (member_ == kNoCoefficient) return NonString("a string");
        if (token.escaped) {
          Unescape(tokens_.Inside(token), texts_[member_]);
        } else {
          // Cleared, then appended to: assign allows for a source inside the
          // text itself, and costs more.
          texts_[member_].clear();
          texts_[member_].append(tokens_.Inside(token));
        }
        member_ = kNoCoefficient;
        return true;
      case TokenKind::kNumber:
        return Number(token);
      case TokenKind::kTrue:
      case TokenKind::kFalse:
        return NonString("a boolean");
      case TokenKind::kNull:
        return NonString("null");
      case TokenKind::kBroken:
        return Unexpected(token, {});  // what is wrong inside a value says enough
      default:
        return Unexpected(token, "'[', '{', or a literal");
    }
  }

  // Enters an object or an array, which `closer` ends.
  bool Open(char closer) {
    if (depth_ == kMaxNesting) {
      return Reject("nesting deeper than " + std::to_string(kMaxNesting) + " levels");
    }
    closers_[depth_++] = closer;
    return true;
  }

  // A value other than a string (of the given kind) is wrong as the line
  // itself or where a coefficient text belongs; elsewhere it is ignored.
  bool NonString(std::string_view kind) {
    if (depth_ > 0 && member_ == kNoCoefficient) return true;
    if (depth_ == 0) return Reject("expected a JSON object, found " + std::string(kind));
    return Reject("member \"" + std::string(kCoefficientColumns[member_]) + "\" is " +
                  std::string(kind) + ", not a string");
  }

  // A number that is read (the line itself, a coefficient) must be one a
  // double holds. One that is ignored is never converted, so that any size
  // of it is accepted; but when further number characters follow it at once
  // the line is broken anyway, and then its range is told first, as for a
  // number that is read. The reason shows the number's start.
  bool Number(const Token& token) {
    const std::string_view number = tokens_.Text(token);
    if ((depth_ == 0 || member_ != kNoCoefficient || tokens_.RunsOn()) &&
        BeyondDoubleRange(number)) {
      constexpr std::size_t kShown = 24;
      return Reject("number out of range at column " + std::to_string(token.begin + 1) + ": " +
                    std::string(number.substr(0, kShown)) + (number.size() > kShown ? "..." : ""));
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
    member_ = static_cast<std::size_t>(
        std::find(kCoefficientColumns.begin(), kCoefficientColumns.end(), name) -
        kCoefficientColumns.begin());
    if (member_ == kNoCoefficient) return true;
    if (seen_[member_]) return Reject("member \"" + std::string(name) + "\" appears twice");
    seen_[member_] = true;
    return true;
  }

  // A fault in the JSON text at `token`, with what may stand there.
  [[gnu::cold]] bool Unexpected(const Token& token, std::string_view expected) {
    std::string why = "invalid JSON at column " + std::to_string(tokens_.Column()) + ": ";
    why +=
        token.kind == TokenKind::kBroken ? tokens_.Problem() : "unexpected " + NameOf(token.kind);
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
  std::array<char, kMaxNesting> closers_;  // of each level open, the outer object's first
  std::size_t member_ = kNoCoefficient;    // the index of the coefficient whose value comes next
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
