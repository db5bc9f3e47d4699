// One input line read as an equation: a JSON object with the coefficients
// as string or number members.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace cubic::batch {

// The texts of A, B, C and D, in this order.
using CoefficientTexts = std::array<std::string, 4>;

// What a line gives; its strings keep their storage from line to line.
struct LineEquation {
  CoefficientTexts texts;  // a string unescaped, a number as written, "" if null or missing
  std::array<std::string_view, 4> written{};  // a number's or null's text in the line, else ""
  std::string others;  // the other members, as written: "\"id\":7,\"note\":[1, 2]"
};

// Objects and arrays nested deeper than this are rejected.
inline constexpr std::size_t kMaxNesting = 100;

// Reads `line` (UTF-8, without its line end) as one JSON object (RFC 8259)
// whose members "A", "B", "C" and "D" may be strings without U+0000, numbers
// or null. The other members, but those named like a row's column, come back
// as written; their values are checked for their form only. Returns true
// with `equation` filled in, else false with the first fault in `why`,
// columns counted in bytes from 1; bytes that are no text are told first:
//   {"A": "1", "D": -1e3, "id" : 7} -> true: "1", "", "", "-1e3"; others "\"id\":7"
//   {"A": true}   -> "member \"A\" is a boolean, not a string or a number"
//   ["1"]         -> "expected a JSON object, found an array"
//   {"A":"1","A":"2"} -> "member \"A\" appears twice"
//   {"A": "1\u0000"} -> "member \"A\" holds U+0000 (\u0000) at column 9"
//   "a\xFF"       -> "invalid UTF-8 at column 2";  a NUL -> "NUL byte at column N"
//   {"A": "1"     -> "invalid JSON at column 10: expected ',' or '}', found
//                     the end of the line" (or a byte in quotes, or U+00E9)
// Uses no recursion, and no memory beyond the line's size.
bool ReadEquationLine(std::string_view line, LineEquation& equation, std::string& why);

}  // namespace cubic::batch
