#include "batch/json_line.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>

#include "batch/text_check.h"
#include "batch/writers.h"
#include "solver/field_names.h"

// One cursor walks the line once with the JSON grammar and a stack of the
// levels open; strings are unescaped as they are read. The text is checked
// before: the walk meets no NUL and only well-formed UTF-8. The first fault
// stops the walk.
namespace cubic::batch {
namespace {

constexpr std::size_t kNoCoefficient = kCoefficientColumns.size();

std::size_t CoefficientNamed(std::string_view name) {
  const std::size_t letter = name.size() == 1 ? name[0] - std::size_t{'A'} : kNoCoefficient;
  return std::min(letter, kNoCoefficient);
}
static_assert(kCoefficientColumns == std::array<std::string_view, 4>{"A", "B", "C", "D"});

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// The high bit of each byte of `word` that ends a string's plain run, maybe
// with some above it: the lowest one is true.
std::uint64_t RunEnds(std::uint64_t word) { return JsonEscapeBits(word) & ~word & kHighBits; }

class LineScanner {
 public:
  LineScanner(std::string_view line, LineEquation& equation, std::string& why)
      : begin_(line.data()), at_(begin_), end_(begin_ + line.size()), out_(equation), why_(why) {
    out_.written = {};
    out_.others.clear();
  }

  [[gnu::always_inline]] bool Read() {
    if (!Value("a JSON object")) return false;
    bool after_value = false;  // else just after the level's '{' or '['
    while (depth_ > 0) {
      const char closer = closers_[depth_ - 1];
      const bool in_object = closer == '}';
      const char next = Peek();
      if (!kept_.empty() && depth_ == 1) Keep();
      if (next == closer) {
        ++at_;
        --depth_;
        after_value = true;
        continue;
      }
      if (after_value && !Take(',')) return Expected(in_object ? "',' or '}'" : "',' or ']'");
      if (in_object) {
        if (!Name(after_value ? "a member's name" : "a member's name or '}'")) return false;
        if (Peek() != ':') return Expected("':'");
        ++at_;
      }
      const std::size_t depth = depth_;
      if (!Value(after_value || in_object ? "a value" : "a value or ']'")) return false;
      after_value = depth_ == depth;
    }
    if (Peek() != '\0') return Expected("the end of the line");
    for (std::size_t i = 0; seen_ != 0xF && i < out_.texts.size(); ++i) {
      if ((seen_ >> i & 1) == 0) out_.texts[i].clear();
    }
    return true;
  }

 private:
  // NUL at the line's end (the line holds none).
  char Next() const { return at_ != end_ ? *at_ : '\0'; }

  bool Take(char c) { return Next() == c && (++at_, true); }

  // The next byte after any spaces, with the cursor there. Most values
  // follow their ':' or ',' at once: the loop is kept out of that path.
  char Peek() {
    if (at_ != end_ && static_cast<unsigned char>(*at_) > ' ') return *at_;
    return PastSpaces();
  }

  [[gnu::noinline]] char PastSpaces() {
    while (at_ != end_ && IsJsonSpace(*at_)) ++at_;
    return Next();
  }

  bool Digits() {
    const char* const start = at_;
    while (IsDigit(Next())) ++at_;
    return at_ != start;
  }

  // The first fault ends the walk with its message.
  [[gnu::cold]] bool Fail(const std::string& why) {
    why_ = why;
    return false;
  }

  [[gnu::cold]] bool Invalid(const char* at, const std::string& what) {
    return Fail("invalid JSON" + Column(at) + ": " + what);
  }

  [[gnu::cold]] bool Expected(const char* what) {
    return Invalid(at_, std::string("expected ") + what + ", found " + Found(at_));
  }

  std::string Column(const char* at) const {
    return " at column " + std::to_string(at - begin_ + 1);
  }

  std::string Member() const {
    return "member \"" + std::string(kCoefficientColumns[member_]) + '"';
  }

  // A byte of printable ASCII, another character by its code point, or the
  // line's end.
  std::string Found(const char* at) const {
    if (at == end_) return "the end of the line";
    const auto c = static_cast<unsigned char>(*at);
    if (c >= 0x20 && c < 0x7F) return {'\'', static_cast<char>(c), '\''};
    // The first byte's bits, then six from each byte that follows it.
    const int following = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    unsigned code = following == 0 ? c : c & (0x3F >> following);
    for (int i = 1; i <= following; ++i) code = code << 6 | (at[i] & 0x3F);
    std::string name = "U+";
    for (int shift = code > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4) {
      name += "0123456789ABCDEF"[(code >> shift) & 0xF];
    }
    return name;
  }

  // The line itself, a member's value or an array's.
  [[gnu::always_inline]] bool Value(const char* expected) {
    const char c = Peek();
    if (c == '"' && member_ != kNoCoefficient) {
      out_.texts[member_].clear();
      if (!String(&out_.texts[member_])) return false;
      member_ = kNoCoefficient;
      return true;
    }
    if (c == '{' || c == '[') {
      if ((c == '[' || depth_ > 0) && !Other(c == '{' ? "an object" : "an array")) return false;
      if (depth_ == kMaxNesting) {
        return Fail("nesting deeper than " + std::to_string(kMaxNesting) + " levels");
      }
      closers_[depth_++] = c == '{' ? '}' : ']';
      ++at_;
      return true;
    }
    if (c == '"') return String(nullptr) && Other("a string");
    if (c == 't') return Literal("true") && Other("a boolean");
    if (c == 'f') return Literal("false") && Other("a boolean");
    const char* const start = at_;
    if (c == 'n') return Literal("null") && Other("null", start);
    if (c == '-' || IsDigit(c)) return Number() && Other("a number", start);
    return Expected(expected);
  }

  // A value of `kind`, wrong as the line. A coefficient takes a number or
  // null, written from `start` on, as its text, and refuses any other kind.
  bool Other(const char* kind, const char* start = nullptr) {
    if (depth_ == 0) return Fail(std::string("expected a JSON object, found ") + kind);
    if (member_ == kNoCoefficient) return true;
    if (start == nullptr) return Fail(Member() + " is " + kind + ", not a string or a number");
    out_.written[member_] = {start, at_};
    out_.texts[member_].assign(start, *start == 'n' ? start : at_);
    member_ = kNoCoefficient;
    return true;
  }

  // Hands back the member of the outer object named `kept_`, its value ending
  // before the cursor.
  void Keep() {
    const char* value = std::find(kept_.data() + kept_.size(), at_, ':') + 1;
    while (IsJsonSpace(*value)) ++value;
    const char* end = at_;
    while (IsJsonSpace(end[-1])) --end;
    if (!out_.others.empty()) out_.others += ',';
    out_.others.append(kept_).append(1, ':').append(value, end);
    kept_ = {};
  }

  [[gnu::always_inline]] bool Name(const char* expected) {
    if (Peek() != '"') return Expected(expected);
    if (depth_ > 1) return String(nullptr);
    const char* const start = at_;
    // A name of one plain byte is taken at once; another is unescaped after
    // the members handed back, and taken off.
    if (end_ - at_ > 2 && at_[2] == '"' && !NeedsJsonEscape(at_[1])) {
      at_ += 3;
      Named({start + 1, 1}, start);
    } else {
      const std::size_t size = out_.others.size();
      if (!String(&out_.others)) return false;
      Named(std::string_view(out_.others).substr(size), start);
      out_.others.resize(size);
    }
    if (member_ == kNoCoefficient) return true;
    if ((seen_ >> member_ & 1) != 0) return Fail(Member() + " appears twice");
    seen_ |= 1u << member_;
    return true;
  }

  // A coefficient, or a member handed back unless the row writes it anew.
  void Named(std::string_view name, const char* start) {
    member_ = CoefficientNamed(name);
    if (member_ == kNoCoefficient && !IsRowColumn(name)) kept_ = {start, at_};
  }

  bool Literal(std::string_view word) {
    for (const char c : word) {
      if (!Take(c)) return Expected(word.data());
    }
    return true;
  }

  // -? (0 | [1-9][0-9]*) (.[0-9]+)? ([eE][+-]?[0-9]+)?, never converted.
  bool Number() {
    Take('-');
    if (!Take('0') && !Digits()) return Expected("a digit");
    if (Take('.') && !Digits()) return Expected("a digit");
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      if (!Digits()) return Expected("a digit");
    }
    return true;
  }

  // Reads the string at the cursor, appending its text to `out` if given.
  [[gnu::always_inline]] bool String(std::string* out) {
    const char* run = ++at_;
    for (;;) {
      at_ = PlainRunEnd(run);
      // Not assign, which allows for a source inside the text and costs more.
      if (out != nullptr) out->append(run, static_cast<std::size_t>(at_ - run));
      if (at_ == end_) return Expected("'\"' closing the string");
      if (*at_ == '"') break;
      if (*at_ != '\\') {
        return Invalid(at_, "unescaped control character " + Found(at_) + " in a string");
      }
      if (!Escape(out)) return false;
      run = at_;
    }
    ++at_;
    return true;
  }

  // The end of the plain run of a string from `at` on. Eight bytes are
  // looked at a step; the last step takes the line's last eight, with those
  // before `at` shifted out and NULs, which end the run, shifted in.
  const char* PlainRunEnd(const char* at) const {
    for (; end_ - at >= 8; at += 8) {
      if (const std::uint64_t ends = RunEnds(Load(at)); ends != 0) {
        return at + std::countr_zero(ends) / 8;
      }
    }
    if (at == end_ || end_ - begin_ < 8) return std::find_if(at, end_, NeedsJsonEscape);
    return at + std::countr_zero(RunEnds(Load(end_ - 8) >> (8 * (8 - (end_ - at))))) / 8;
  }

  [[gnu::noinline]] bool Escape(std::string* out) {
    constexpr std::string_view kLetters = "\"\\/bfnrt";
    constexpr std::string_view kMeanings = "\"\\/\b\f\n\r\t";
    const char* const backslash = at_++;
    if (!Take('u')) {
      const std::size_t letter = kLetters.find(Next());
      if (letter == std::string_view::npos) {
        return Expected("one of \" \\ / b f n r t u after a backslash");
      }
      ++at_;
      if (out != nullptr) *out += kMeanings[letter];
      return true;
    }
    unsigned code = 0;
    if (!HexUnit(code)) return false;
    if (code >= 0xD800 && code <= 0xDFFF) {
      unsigned low = 0;
      const bool paired = code < 0xDC00 && Take('\\') && Take('u');
      if (paired && !HexUnit(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) {
        return Invalid(backslash, "unpaired surrogate escape " + std::string(backslash, 6));
      }
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    // A NUL would end a coefficient's text wherever C strings hold it.
    if (code == 0 && member_ != kNoCoefficient) {
      return Fail(Member() + " holds U+0000 (\\u0000)" + Column(backslash));
    }
    if (out != nullptr) AppendUtf8(*out, code);
    return true;
  }

  // Four hex digits: no sign, no "0x".
  bool HexUnit(unsigned& code) {
    const char* const start = at_;
    at_ = std::from_chars(at_, std::min(at_ + 4, end_), code, 16).ptr;
    return at_ - start == 4 || Expected("a hex digit");
  }

  const char* const begin_;
  const char* at_;
  const char* const end_;
  LineEquation& out_;
  std::string_view kept_;  // the name, as written, of a member of the outer object handed back
  std::size_t depth_ = 0;
  std::array<char, kMaxNesting> closers_;  // of each level open, the outer object's first
  std::size_t member_ = kNoCoefficient;    // the coefficient whose value comes next
  unsigned seen_ = 0;                      // a bit for each coefficient read
  std::string& why_;                       // the fault
};

}  // namespace

bool ReadEquationLine(std::string_view line, LineEquation& equation, std::string& why) {
  if (const auto fault = IsPlainAscii(line) ? std::nullopt : FindTextFault(line)) {
    why = DescribeTextFault(*fault);
    return false;
  }
  return LineScanner(line, equation, why).Read();
}

}  // namespace cubic::batch
