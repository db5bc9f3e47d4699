#include "tools/plain_line.h"

#include <array>

#include "tools/byte_words.h"

namespace cubic::batch {
namespace {

class PlainReader {
 public:
  explicit PlainReader(std::string_view line) : line_(line) {}

  bool Read(std::array<std::string_view, 4>& values, std::array<bool, 4>& seen) {
    SkipSpace();
    if (!Take('{')) return false;
    SkipSpace();
    if (!Take('}')) {
      for (;;) {
        std::string_view name, value;
        if (!String(name)) return false;
        SkipSpace();
        if (!Take(':')) return false;
        SkipSpace();
        if (!String(value)) return false;
        if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'D') {
          const auto index = static_cast<std::size_t>(name[0] - 'A');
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

  // A string without escapes or control characters; `text` is its inside.
  bool String(std::string_view& text) {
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
    for (; at_ < line_.size(); ++at_) {
      const auto c = static_cast<unsigned char>(line_[at_]);
      if (c == '"') {
        text = line_.substr(begin, at_ - begin);
        ++at_;
        return true;
      }
      if (c == '\\' || c < 0x20) return false;
    }
    return false;
  }

  std::string_view line_;
  std::size_t at_ = 0;
};

}  // namespace

bool ReadPlainEquationLine(std::string_view line, CoefficientTexts& texts) {
  std::array<std::string_view, 4> values;
  std::array<bool, 4> seen{};
  if (!PlainReader(line).Read(values, seen)) return false;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i].assign(values[i]);
  return true;
}

}  // namespace cubic::batch
