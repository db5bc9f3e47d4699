// The quick way through the common equation line: an object whose members
// all hold strings. Nearly every line of a large file looks like that;
// everything else goes to the full JSON parser.
#pragma once

#include <string_view>

#include "batch/equation_line.h"

namespace cubic::batch {

// Reads `line` when it is a JSON object whose members are all strings without
// control characters, with valid escapes in values only, and whose members
// "A", "B", "C" and "D" appear at most once each; JSON whitespace may stand
// around any token. Returns true with the four texts (a missing member gives
// the empty text), exactly as the full parser would read them; a long
// escaped text is unescaped once, without the parser's copies of it. Returns
// false, leaving `texts` alone, for anything else, wrong lines included: it
// never says why, the full parser does. Expects `line` to be checked for NUL
// bytes and invalid UTF-8 already. Examples:
//   {"A":"1","B":"-2,5","C":"","D":"3"}   -> true: "1", "-2,5", "", "3"
//   { "D" : "1" , "note" : "x" }          -> true: "", "", "", "1"
//   {"A":"\u0031\"","B":"\ud83d\ude00"} -> true: "1\"", "😀", "", ""
//   {"\u0041":"1"}, {"A":"\ud800"}, {"A":1}, {"A":"1","A":"2"}, {"A":"1"} x,
//   {"x":[]} -> false
bool ReadPlainEquationLine(std::string_view line, CoefficientTexts& texts);

}  // namespace cubic::batch
