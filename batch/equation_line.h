// One input line read as an equation: a JSON object with the coefficient
// texts as string members.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace cubic::batch {

// The texts of A, B, C and D, in this order.
using CoefficientTexts = std::array<std::string, 4>;

// Objects and arrays nested deeper than this are rejected (the object itself
// is the first level). No equation needs more than one.
inline constexpr std::size_t kMaxNesting = 100;

// Reads `line` (UTF-8, without its line end) as one JSON object. Its members
// "A", "B", "C" and "D" must be strings if present; a missing one gives the
// empty text; other members may hold any JSON value and are ignored. Returns
// true with the four texts, unescaped, in `texts`. Otherwise returns false
// and says why in `why`, counting columns in bytes from 1, e.g.
//   {"A": "1", "D": "-1"}           -> true: "1", "", "", "-1"
//   {"A": "1,5", "note": [1, {}]}  -> true: "1,5", "", "", ""
//   {"A": 1}      -> "member \"A\" is a number, not a string"
//   ["1"]         -> "expected a JSON object, found an array"
//   {"A": "1"     -> "invalid JSON at column 10: unexpected end of input; expected '}'"
//   {"A":"1","A":"2"} -> "member \"A\" appears twice"
//   "a\xFF"       -> "invalid UTF-8 at column 2";  a NUL -> "NUL byte at column N"
//   101 nested [  -> "nesting deeper than 100 levels"
// Uses no recursion, and no memory beyond the line's size.
bool ReadEquationLine(std::string_view line, CoefficientTexts& texts, std::string& why);

}  // namespace cubic::batch
