/*
 * Copies a line in one pass from left to right, tracking only whether it stands inside a string,
 * and hands each JSON number found outside strings to a callback that supplies its replacement.
 * The two public functions differ in that callback alone.
 */
#include "tests/fuzz/json_numbers.h"

#include <cstddef>

namespace cubic::fuzz {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNumberCharacter(char c) {
  return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// True when `text` is one JSON number and nothing else.
bool IsJsonNumber(std::string_view text) {
  std::size_t at = 0;
  const auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at > start;
  };
  if (at < text.size() && text[at] == '-') ++at;
  // A leading zero stands alone: "01" stops after the 0, so the end test fails.
  if (at < text.size() && text[at] == '0') {
    ++at;
  } else if (!digits()) {
    return false;
  }
  if (at < text.size() && text[at] == '.' && (++at, !digits())) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!digits()) return false;
  }
  return at == text.size();
}

// The line with every JSON number outside strings replaced by `as`, which
// is given its text.
template <typename As>
std::string WithNumbersReplaced(std::string_view line, As as) {
  std::string zeroed;
  bool in_string = false;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    if (in_string || (c != '-' && !IsDigit(c))) {
      zeroed += c;
      // The escaped character is copied along, so that \" does not end the string.
      if (in_string && c == '\\' && at + 1 < line.size()) {
        zeroed += line[++at];
      } else if (c == '"') {
        in_string = !in_string;
      }
      continue;
    }
    std::size_t end = at;
    while (end < line.size() && IsNumberCharacter(line[end])) ++end;
    const std::string_view run = line.substr(at, end - at);
    // The run is judged whole: "1-2" is no number and stays, rather than becoming two replaced
    // ones.
    zeroed += IsJsonNumber(run) ? as(run) : std::string(run);
    // The loop's own increment then lands on the first character after the run.
    at = end - 1;
  }
  return zeroed;
}

}  // namespace

std::string WithNumbersAsZero(std::string_view line) {
  return WithNumbersReplaced(line, [](std::string_view) { return std::string("0"); });
}

std::string WithNumbersAsStrings(std::string_view line) {
  return WithNumbersReplaced(
      line, [](std::string_view number) { return "\"" + std::string(number) + "\""; });
}

}  // namespace cubic::fuzz
