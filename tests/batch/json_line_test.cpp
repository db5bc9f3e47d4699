/*
 * Checks ReadEquationLine, which takes one line holding a JSON object, pulls out the texts of
 * members A to D and hands other members back as JSON text, or returns false with a reason. One
 * table lists lines that must be read, with the resulting LineEquation; a second lists lines that
 * must be refused, with the exact reason. The tests at the end build long or deep lines, where a
 * column is worked out from the length. Since reasons are compared word for word, a changed
 * wording or order of checks shows up here.
 */
#include "batch/json_line.h"
#include "tests/batch/case_name.h"

#include <gtest/gtest.h>

namespace cubic::batch {
namespace {

// The object itself is the first level, so one bracket pair fewer is added: Nested(3) is {"A":
// "1", "deep": [[]]}. levels must be at least 1, as 0 - 1 wraps round to a huge count.
std::string Nested(std::size_t levels) {
  return R"({"A": "1", "deep": )" + std::string(levels - 1, '[') + std::string(levels - 1, ']') +
         "}";
}

struct AcceptCase {
  const char* name;
  std::string line;
  // In the order A, B, C, D, whatever the order in the line. Strings come decoded, numbers as
  // spelled, so -0 stays "-0". A missing member, an empty string and null all give an empty text.
  CoefficientTexts texts;
  // One string of name:value pairs joined by commas, without the outer braces. Space around names
  // and values goes, space inside a value stays: { "id" : 7 , "list":[ 1 ] } gives "id":7,"list":[
  // 1 ].
  std::string others{};                       // the other members handed back
  // This tells null, written as "null", from a missing member or a string, which leave an empty
  // view here. The views own nothing; they point at literals or at kLongNumber, which is defined
  // above the table and so is initialised before it.
  std::array<std::string_view, 4> written{};  // the coefficients that are no strings
};

// GoogleTest finds this by argument type and prints the name in failures instead of the case's
// bytes.
void PrintTo(const AcceptCase& c, std::ostream* out) { *out << c.name; }

// Far beyond the double range, as a number's text may be.
const std::string kLongNumber = "1" + std::string(400, '0');

const AcceptCase kAcceptCases[] = {
    {"AllFour", R"({"A": "1", "B": "0", "C": "0", "D": "-1"})", {"1", "0", "0", "-1"}},
    {"AnyOrder", R"({"D":"4","C":"3","B":"2","A":"1"})", {"1", "2", "3", "4"}},
    {"MissingMembersAreEmpty", R"({"A": "1", "D": "-1"})", {"1", "", "", "-1"}},
    {"EmptyObject", "{}", {"", "", "", ""}},
    {"TextsAreNotChecked",
     R"({"A": " 1,5E+2 ", "B": "abc", "C": "", "D": "1.5"})",
     {" 1,5E+2 ", "abc", "", "1.5"}},
    {"EscapesAreDecoded",
     R"({"A": "\u0031", "B": "a\"b\\c", "C": "\t", "D": "\u00e9\ud83d\ude00"})",
     {"1", "a\"b\\c", "\t", "\xC3\xA9\xF0\x9F\x98\x80"}},
    // A NUL matters only in a coefficient's text.
    {"EscapedNulOutsideCoefficients",
     R"({"note": "\u0000", "\u0000": 1, "x": {"A": "\u0000"}, "A": "1"})",
     {"1", "", "", ""},
     R"("note":"\u0000","\u0000":1,"x":{"A": "\u0000"})"},
    {"OtherMembersOfAnyKindAreHandedBack",
     R"({"note": "three real roots", "x": -1.5e300, "i": 123456789012345678901234567890, "y": [1, {"A": 2}], "z": null, "A": "1"})",
     {"1", "", "", ""},
     R"("note":"three real roots","x":-1.5e300,"i":123456789012345678901234567890,"y":[1, {"A": 2}],"z":null)"},
    {"NumbersBeyondTheDoubleRangeInOtherMembers",
     "{\"A\": \"1\", \"x\": 1e999, \"y\": [-2E+400, {\"z\": 9" + std::string(400, '9') +
         "}], \"s\": \"1e999\", \"B\": \"2\"}",
     {"1", "2", "", ""},
     "\"x\":1e999,\"y\":[-2E+400, {\"z\": 9" + std::string(400, '9') + "}],\"s\":\"1e999\""},
    {"NumbersWithAFractionBeyondTheDoubleRange",
     R"({"x": 1.5e999, "A": "1", "y": [-2.5E+400, {"z": 0.1e99999}]})",
     {"1", "", "", ""},
     R"("x":1.5e999,"y":[-2.5E+400, {"z": 0.1e99999}])"},
    {"NamesAreCaseSensitive",
     R"({"a": 1, "b": [], "A": "2"})",
     {"2", "", "", ""},
     R"("a":1,"b":[])"},
    {"NestedAMemberIsNotACoefficient",
     R"({"x": {"A": 5, "B": [true]}})",
     {"", "", "", ""},
     R"("x":{"A": 5, "B": [true]})"},
    {"WhitespaceAroundTheObject", " \t{ \"A\" : \"1\" } \t", {"1", "", "", ""}},
    {"NestingAtTheLimit",
     Nested(kMaxNesting),
     {"1", "", "", ""},
     "\"deep\":" + std::string(kMaxNesting - 1, '[') + std::string(kMaxNesting - 1, ']')},
    {"EveryKindOfSpace",
     " \t{ \"D\" : \"4\" ,\"C\":\"3\",\r\"B\" :\"2\",\n\"A\":\"1\" } \t",
     {"1", "2", "3", "4"}},
    {"EmptyObjectWithSpaces", "{ }", {"", "", "", ""}},
    {"OnlyOneLetterNamesAreCoefficients",
     R"({"note":"roots: 1, 2","a":"x","AA":"y","":"z","B":"7"})",
     {"", "7", "", ""},
     R"("note":"roots: 1, 2","a":"x","AA":"y","":"z")"},
    {"NonAsciiText",
     "{\"A\":\"\xD0\x9F\xD1\x80\",\"\xC3\xA9\":\"1\"}",
     {"\xD0\x9F\xD1\x80", "", "", ""},
     "\"\xC3\xA9\":\"1\""},
    {"DelIsNoControlCharacter", "{\"A\":\"1\x7F\"}", {"1\x7F", "", "", ""}},
    {"EveryEscape",
     R"({"A":"\"\\\/\b\f\n\r\t","B":"\u0031\u00e9\u20AC\uFFFF","C":"\uD83D\uDE00x"})",
     {"\"\\/\b\f\n\r\t", "1\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF", "\xF0\x9F\x98\x80x", ""}},
    {"EscapedQuoteThenMore", R"({"A":"1\"","B":"2"})", {"1\"", "2", "", ""}},
    {"EscapesInNames",
     R"({"\u0041":"1","\u0042\u0000":"2","\/":"3"})",
     {"1", "", "", ""},
     R"("\u0042\u0000":"2","\/":"3")"},
    {"BrokenLookingTextsInOtherStrings",
     R"({"x":"\\q \\u12 [{","A":"1"})",
     {"1", "", "", ""},
     R"("x":"\\q \\u12 [{")"},
    // Numbers and null: their text as written, whatever their size.
    {"NumbersAsWritten",
     R"({"A": -6, "B" : 1.5 , "C":1e-3,"D": -0})",
     {"-6", "1.5", "1e-3", "-0"},
     "",
     {"-6", "1.5", "1e-3", "-0"}},
    {"NumbersOfEveryForm",
     "{\"A\":2E+10,\"B\":0.0e-0,\"C\":-1e999,\"D\":" + kLongNumber + "}",
     {"2E+10", "0.0e-0", "-1e999", kLongNumber},
     "",
     {"2E+10", "0.0e-0", "-1e999", kLongNumber}},
    {"NullIsEmpty",
     R"({"A": null, "B": "2", "C":null, "D": 0})",
     {"", "2", "", "0"},
     "",
     {"null", "", "null", "0"}},
    // The other members come back as written, in their order: a value from
    // its first byte to its last, the names' escapes kept.
    {"OtherMembersInTheirOrder",
     "{ \"id\" : 7 ,\"A\":\"1\", \"n\\u0061me\": \"x, \\\"y\\\": z}\", \"B\": 2,"
     "\"list\":[ 1 ,\t{\"k\" : \"v\"} ] , \"e\":{} }",
     {"1", "2", "", ""},
     "\"id\":7,\"n\\u0061me\":\"x, \\\"y\\\": z}\",\"list\":[ 1 ,\t{\"k\" : \"v\"} ],\"e\":{}",
     {"", "2"}},
    // Those named like a result are left for the row to write anew, also
    // when escaped; a name only like one is handed back.
    {"ResultMembersAreLeftOut",
     R"({"p":"1","q":2,"discriminant":null,"x1":[],"x2":{},"x3":"","approx_x1":1,)"
     R"("approx_x2":1,"approx_x3":1,"error":{"class":"E"},"A":"1","id":3})",
     {"1", "", "", ""},
     R"("id":3)"},
    {"EscapedResultNames",
     R"({"\u0070":1,"\u0065rror":null,"x\u0031":"r","P":1,"Error":2,"x4":3,"approx_x":4,"q ":5})",
     {"", "", "", ""},
     R"("P":1,"Error":2,"x4":3,"approx_x":4,"q ":5)"},
};

class AcceptTest : public ::testing::TestWithParam<AcceptCase> {};

// All three fields are compared in every case, so a table row that leaves out others or written
// demands that they be empty, not just that they go unchecked.
TEST_P(AcceptTest, ReadsTheTexts) {
  const AcceptCase& c = GetParam();
  // Leftovers of a previous line must not survive into this one.
  LineEquation equation = {{"old A", "old B", "old C", "old D"}, {"1", "2", "3", "4"}, "\"x\":1"};
  std::string why;
  // Fatal: after a refusal the comparisons below would only add noise to the reason already
  // printed.
  ASSERT_TRUE(ReadEquationLine(c.line, equation, why)) << why;
  EXPECT_EQ(equation.texts, c.texts);
  EXPECT_EQ(equation.written, c.written);
  EXPECT_EQ(equation.others, c.others);
}

INSTANTIATE_TEST_SUITE_P(Lines, AcceptTest, ::testing::ValuesIn(kAcceptCases), CaseName());

struct RejectCase {
  const char* name;
  std::string line;
  // The full text of the reason. Columns count bytes from 1: in {"A": +1} the plus sign is byte 7,
  // and a line that ends too early is reported one past its last byte, so an empty line gives
  // column 1.
  std::string why;
};

void PrintTo(const RejectCase& c, std::ostream* out) { *out << c.name; }

// When a line has several faults the table fixes which one is told. Invalid UTF-8 wins over an
// earlier syntax error: in InvalidUtf8AfterBrokenJson the colon is missing at column 6, yet column
// 8 is reported. An array for a coefficient is refused without its closing bracket, and a repeated
// name is told before its colon is looked for. A lone surrogate is placed at its backslash, but a
// broken hex digit in the escape after it comes first, at column 17 in
// HighSurrogateThenBrokenEscape.
const RejectCase kRejectCases[] = {
    // Not an object at all.
    {"Array", R"(["1", "2"])", "expected a JSON object, found an array"},
    {"String", R"("1")", "expected a JSON object, found a string"},
    {"Number", "12", "expected a JSON object, found a number"},
    {"Null", "null", "expected a JSON object, found null"},
    {"Boolean", " false ", "expected a JSON object, found a boolean"},
    // Coefficients that are neither strings nor numbers nor null.
    {"BooleanForB", R"({"B": true})", "member \"B\" is a boolean, not a string or a number"},
    {"FalseForD", R"({"A": 1, "D": false})", "member \"D\" is a boolean, not a string or a number"},
    {"ArrayForA", R"({"A": ["1"]})", "member \"A\" is an array, not a string or a number"},
    {"ObjectForA", R"({"A": {"value": "1"}})",
     "member \"A\" is an object, not a string or a number"},
    {"EscapedNameForA", R"({"\u0041": [1]})", "member \"A\" is an array, not a string or a number"},
    {"ArrayForAEvenUnclosed", R"({"A": [)", "member \"A\" is an array, not a string or a number"},
    // A coefficient's number in a form JSON has not.
    {"PlusForA", R"({"A": +1})", "invalid JSON at column 7: expected a value, found '+'"},
    {"LeadingZeroForB", R"({"B": 01})", "invalid JSON at column 8: expected ',' or '}', found '1'"},
    {"PointAtTheEndForC", R"({"C": 1.})", "invalid JSON at column 9: expected a digit, found '}'"},
    {"CommaForD", R"({"D": 1,5})", "invalid JSON at column 9: expected a member's name, found '5'"},
    {"BrokenNullForD", R"({"D": nul})", "invalid JSON at column 10: expected null, found '}'"},
    // Duplicates, told as soon as the name is read.
    {"Duplicate", R"({"A": "1", "B": "2", "A": "3"})", "member \"A\" appears twice"},
    {"DuplicateUnfinished", R"({"A":"1","A")", "member \"A\" appears twice"},
    {"DuplicateEscaped", R"({"D":"1","\u0044":"2"})", "member \"D\" appears twice"},
    {"DuplicateNumberAndNull", R"({"C":1,"C":null})", "member \"C\" appears twice"},
    // An escaped NUL in a coefficient's text, as a raw one.
    {"EscapedNulInA", R"({"A": "1\u0000"})", "member \"A\" holds U+0000 (\\u0000) at column 9"},
    {"EscapedNulInDAfterOthers", R"({"A":"1","\u0044":"\n\u0000"})",
     "member \"D\" holds U+0000 (\\u0000) at column 22"},
    // Broken JSON: what may stand at the column, and what was found there.
    {"Unterminated", R"({"A": "1")",
     "invalid JSON at column 10: expected ',' or '}', found the end of the line"},
    {"Empty", "", "invalid JSON at column 1: expected a JSON object, found the end of the line"},
    {"OnlyACarriageReturn", "\r",
     "invalid JSON at column 2: expected a JSON object, found the end of the line"},
    {"TrailingText", R"({"A": "1"} x)",
     "invalid JSON at column 12: expected the end of the line, found 'x'"},
    {"TwoObjects", "{}{}", "invalid JSON at column 3: expected the end of the line, found '{'"},
    {"TrailingComma", R"({"A": "1",})",
     "invalid JSON at column 11: expected a member's name, found '}'"},
    {"LeadingComma", R"({,"A":"1"})",
     "invalid JSON at column 2: expected a member's name or '}', found ','"},
    {"SingleQuotes", "{'A': '1'}",
     "invalid JSON at column 2: expected a member's name or '}', found '''"},
    {"MissingColon", R"({"A" "1"})", "invalid JSON at column 6: expected ':', found '\"'"},
    {"MissingComma", R"({"A":"1" "B":"2"})",
     "invalid JSON at column 10: expected ',' or '}', found '\"'"},
    {"WrongCloser", R"({"A":"1"])", "invalid JSON at column 9: expected ',' or '}', found ']'"},
    // Each level open is closed by its own bracket, however deep.
    {"WrongCloserOfANestedObject", R"({"x":{"y":1]})",
     "invalid JSON at column 12: expected ',' or '}', found ']'"},
    {"WrongCloserOfAnArrayInAnArray", R"({"x":[{"y":[1}]})",
     "invalid JSON at column 14: expected ',' or ']', found '}'"},
    {"MissingCommaInAnArray", R"({"x":[1 2]})",
     "invalid JSON at column 9: expected ',' or ']', found '2'"},
    {"TrailingCommaInAnArray", R"({"x":[1,]})",
     "invalid JSON at column 9: expected a value, found ']'"},
    {"BadLiteral", R"({"A":tru})", "invalid JSON at column 9: expected true, found '}'"},
    // What was found: printable ASCII as it is, any other character by its
    // code point.
    {"FormFeedIsNoJsonSpace", "{\f}",
     "invalid JSON at column 2: expected a member's name or '}', found U+000C"},
    {"CharacterOutsideStrings", "{\"A\":\"1\"}\xC3\xA9",
     "invalid JSON at column 10: expected the end of the line, found U+00E9"},
    {"CharacterOfFourBytesOutsideStrings", "{}\xF0\x9F\x98\x80",
     "invalid JSON at column 3: expected the end of the line, found U+1F600"},
    {"NoByteOrderMark", "\xEF\xBF\xBF{}",
     "invalid JSON at column 1: expected a JSON object, found U+FFFF"},
    // The record reader drops a byte-order mark that opens a line.
    {"ByteOrderMark", "\xEF\xBB\xBF{}",
     "invalid JSON at column 1: expected a JSON object, found U+FEFF"},
    // Strings.
    {"UnterminatedString", R"({"A":"1)",
     "invalid JSON at column 8: expected '\"' closing the string, found the end of the line"},
    {"BackslashAtTheEnd", R"({"A":"1\)",
     "invalid JSON at column 9: expected one of \" \\ / b f n r t u after a backslash, found the "
     "end of the line"},
    {"UnknownEscape", R"({"A": "\q"})",
     "invalid JSON at column 9: expected one of \" \\ / b f n r t u after a backslash, found "
     "'q'"},
    {"UnknownEscapeInAnIgnoredMember", R"({"note":"\q","A":"1"})",
     "invalid JSON at column 11: expected one of \" \\ / b f n r t u after a backslash, found "
     "'q'"},
    {"UnknownEscapeInAName", R"({"\x41":"1"})",
     "invalid JSON at column 4: expected one of \" \\ / b f n r t u after a backslash, found "
     "'x'"},
    {"ShortUnicodeEscape", R"({"A":"\u12"})",
     "invalid JSON at column 11: expected a hex digit, found '\"'"},
    // Four hex digits and nothing else: no sign, no 0x.
    {"SignInAUnicodeEscape", R"({"A":"\u-041"})",
     "invalid JSON at column 9: expected a hex digit, found '-'"},
    {"HexPrefixInAUnicodeEscape", R"({"A":"\u0x41"})",
     "invalid JSON at column 10: expected a hex digit, found 'x'"},
    {"LoneHighSurrogate", R"({"A": "\ud800"})",
     "invalid JSON at column 8: unpaired surrogate escape \\ud800"},
    {"HighSurrogateThenOther", R"({"A":"\uD800\u0041"})",
     "invalid JSON at column 7: unpaired surrogate escape \\uD800"},
    {"HighSurrogateThenOtherEscape", R"({"A":"x\ud800\n"})",
     "invalid JSON at column 8: unpaired surrogate escape \\ud800"},
    {"HighSurrogateThenBrokenEscape", R"({"A":"\ud800\udcx0"})",
     "invalid JSON at column 17: expected a hex digit, found 'x'"},
    {"LoneLowSurrogate", R"({"A": "\udc00"})",
     "invalid JSON at column 8: unpaired surrogate escape \\udc00"},
    {"RawTabInString", "{\"A\": \"\t1\"}",
     "invalid JSON at column 8: unescaped control character U+0009 in a string"},
    {"RawUnitSeparator", "{\"x\":\"\x1F\"}",
     "invalid JSON at column 7: unescaped control character U+001F in a string"},
    // Numbers' form, checked wherever they stand.
    {"MinusAlone", R"({"x":-})", "invalid JSON at column 7: expected a digit, found '}'"},
    {"LeadingZero", R"({"x":01})", "invalid JSON at column 7: expected ',' or '}', found '1'"},
    {"PointAtTheEnd", R"({"x":1.})", "invalid JSON at column 8: expected a digit, found '}'"},
    {"EmptyExponent", R"({"x":1e})", "invalid JSON at column 8: expected a digit, found '}'"},
    {"SignedEmptyExponent", R"({"x":[1E-]})",
     "invalid JSON at column 10: expected a digit, found ']'"},
    {"PointFirst", R"({"x":.5})", "invalid JSON at column 6: expected a value, found '.'"},
    {"BrokenNumberInAnArray", R"({"x":[1e9-]})",
     "invalid JSON at column 10: expected ',' or ']', found '-'"},
    {"NumberAsAName", R"({1e999: "1"})",
     "invalid JSON at column 2: expected a member's name or '}', found '1'"},
    // No number is converted, whatever its size: one as the line is refused
    // for its kind.
    {"NumberBeyondTheDoubleRangeAsTheLine", "-1E400", "expected a JSON object, found a number"},
    {"NumberBeyondTheDoubleRangeThenBadJson", R"({"x": 1e999, "A": "1",})",
     "invalid JSON at column 23: expected a member's name, found '}'"},
    // Bytes that are no text.
    {"InvalidUtf8InAString", "{\"A\": \"1\xFF\"}", "invalid UTF-8 at column 9"},
    {"InvalidUtf8OutsideStrings", "{\"A\": \"1\"}\xC3", "invalid UTF-8 at column 11"},
    {"InvalidUtf8AfterBrokenJson", "{\"A\" \"1\xFF\"}", "invalid UTF-8 at column 8"},
    {"NulInAString", std::string("{\"A\": \"1\0\"}", 11), "NUL byte at column 9"},
    {"NulAtTheStart", std::string("\0{}", 3), "NUL byte at column 1"},
    {"NulAfterTheObject", std::string("{\"A\":\"1\"}\0", 10), "NUL byte at column 10"},
    {"InvalidUtf8InAnIgnoredName", "{\"\xC3\xA9\xC3\":1}", "invalid UTF-8 at column 5"},
    // Depth.
    {"NestingOverTheLimit", Nested(kMaxNesting + 1), "nesting deeper than 100 levels"},
    {"MillionOpenBrackets", std::string(1'000'000, '['), "expected a JSON object, found an array"},
    {"MillionOpenBracketsInAMember", "{\"x\": " + std::string(1'000'000, '['),
     "nesting deeper than 100 levels"},
    {"MillionOpenBracesInAMember", "{\"x\": " + std::string(1'000'000, '{'),
     "invalid JSON at column 8: expected a member's name or '}', found '{'"},
};

// The depth cases pair with NestingAtTheLimit: Nested(kMaxNesting) is read, one level more is
// refused. Their reasons spell out 100, so a different kMaxNesting needs those strings changed as
// well. MillionOpenBracesInAMember never gets that deep: its second inner brace, at column 8,
// stands where a name is due, and that is told instead.
class RejectTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(RejectTest, SaysWhy) {
  const RejectCase& c = GetParam();
  // Starts empty and is not looked at after the refusal: this test pins down the reason, not what
  // the equation holds then.
  LineEquation equation;
  std::string why;
  EXPECT_FALSE(ReadEquationLine(c.line, equation, why));
  EXPECT_EQ(why, c.why);
}

INSTANTIATE_TEST_SUITE_P(Lines, RejectTest, ::testing::ValuesIn(kRejectCases), CaseName());

// A string's plain run is looked at in words of eight bytes, the last of
// them ending with the line: every length of a text up to a few words, ended
// by its quote or an escape, and the line's end at each place after it.
TEST(ReadEquationLine, TextsOfEveryLengthNearTheLineEnd) {
  // Lengths 0 to 20 pass the word boundaries at 8 and 16, with texts that fill a word exactly,
  // fall one short or run one over.
  for (std::size_t length = 0; length <= 20; ++length) {
    const std::string text(length, '5');
    // The third tail is a backslash and a t inside the JSON string, so the run ends at an escape
    // rather than the quote. The tails with spaces and tabs move the line's end further from the
    // quote, which changes where the last eight-byte word lies.
    for (const char* tail : {"\"}", "\"}   ", "\\t\"}", "\"} \t \t \t  "}) {
      LineEquation equation;
      std::string why;
      ASSERT_TRUE(ReadEquationLine("{\"B\":\"" + text + tail, equation, why)) << why;
      // Index 1 is B. The tail with the escape adds one decoded tab, recognised by its leading
      // backslash: for length 2 the text is 55 and a tab.
      EXPECT_EQ(equation.texts[1], text + (tail[0] == '\\' ? "\t" : "")) << "length " << length;
    }
    LineEquation equation;
    std::string why;
    // The same text with neither quote nor tail, so the plain run reaches the very end of the line
    // at each length.
    EXPECT_FALSE(ReadEquationLine("{\"B\":\"" + text, equation, why));
    // The prefix {"B":" takes 6 bytes and the text length more, so the end of the line is column
    // length + 7: 7 for an empty text, 27 for 20 digits.
    EXPECT_EQ(why, "invalid JSON at column " + std::to_string(length + 7) +
                       ": expected '\"' closing the string, found the end of the line");
  }
}

// A string may be megabytes of the line; the reason shows none of it.
TEST(ReadEquationLine, TheReasonLeavesTheInputOut) {
  const std::string text(1'000'000, 'a');
  LineEquation equation;
  std::string why;
  EXPECT_FALSE(ReadEquationLine("{\"A\": \"" + text + "\\q\"}", equation, why));
  // Seven bytes come before the text, so the backslash is byte 1,000,008 and the q after it
  // 1,000,009.
  EXPECT_EQ(why,
            "invalid JSON at column 1000009: expected one of \" \\ / b f n r t u after a "
            "backslash, found 'q'");
  // Nor does a text of the line that reads like the reason's own words.
  EXPECT_FALSE(ReadEquationLine("\"'; expected \\q\"", equation, why));
  // The opening quote is byte 1, the backslash byte 14, the q byte 15. The line is a string and
  // would be refused for its kind in any case, but its broken escape is told first: a string is
  // read through before its kind is reported.
  EXPECT_EQ(why,
            "invalid JSON at column 15: expected one of \" \\ / b f n r t u after a backslash, "
            "found 'q'");
}

TEST(ReadEquationLine, DeepNestingOfObjectsInAMemberIsRejected) {
  std::string line = R"({"x": )";
  // Each round opens one more object and closes none, 1001 levels with the outer one. The names
  // and colons keep the syntax right, so depth is the first thing wrong, at the 101st brace, long
  // before the missing closers are.
  for (int i = 0; i < 1000; ++i) line += R"({"y": )";
  LineEquation equation;
  std::string why;
  EXPECT_FALSE(ReadEquationLine(line, equation, why));
  EXPECT_EQ(why, "nesting deeper than 100 levels");
}

}  // namespace
}  // namespace cubic::batch
