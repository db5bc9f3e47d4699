#include "batch/json_line.h"

#include <clocale>

#include <gtest/gtest.h>

namespace cubic::batch {
namespace {

std::string Nested(std::size_t levels) {
  return R"({"A": "1", "deep": )" + std::string(levels - 1, '[') + std::string(levels - 1, ']') +
         "}";
}

struct AcceptCase {
  const char* name;
  std::string line;
  CoefficientTexts texts;
};

void PrintTo(const AcceptCase& c, std::ostream* out) { *out << c.name; }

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
    {"EscapedNulIsText", R"({"A": "1\u0000"})", {std::string("1\0", 2), "", "", ""}},
    {"OtherMembersOfAnyKindAreIgnored",
     R"({"note": "three real roots", "x": -1.5e300, "i": 123456789012345678901234567890, "y": [1, {"A": 2}], "z": null, "A": "1"})",
     {"1", "", "", ""}},
    {"NumbersBeyondTheDoubleRangeInOtherMembers",
     "{\"A\": \"1\", \"x\": 1e999, \"y\": [-2E+400, {\"z\": 9" + std::string(400, '9') +
         "}], \"s\": \"1e999\", \"B\": \"2\"}",
     {"1", "2", "", ""}},
    {"NumbersWithAFractionBeyondTheDoubleRange",
     R"({"x": 1.5e999, "A": "1", "y": [-2.5E+400, {"z": 0.1e99999}]})",
     {"1", "", "", ""}},
    {"NamesAreCaseSensitive", R"({"a": 1, "b": [], "A": "2"})", {"2", "", "", ""}},
    {"NestedAMemberIsNotACoefficient", R"({"x": {"A": 5, "B": [true]}})", {"", "", "", ""}},
    {"WhitespaceAroundTheObject", " \t{ \"A\" : \"1\" } \t", {"1", "", "", ""}},
    {"NestingAtTheLimit", Nested(kMaxNesting), {"1", "", "", ""}},
    {"ByteOrderMarkInsideTheInput", "\xEF\xBB\xBF{\"A\": \"1\"}", {"1", "", "", ""}},
    {"EveryKindOfSpace",
     " \t{ \"D\" : \"4\" ,\"C\":\"3\",\r\"B\" :\"2\",\n\"A\":\"1\" } \t",
     {"1", "2", "3", "4"}},
    {"EmptyObjectWithSpaces", "{ }", {"", "", "", ""}},
    {"OnlyOneLetterNamesAreCoefficients",
     R"({"note":"roots: 1, 2","a":"x","AA":"y","":"z","B":"7"})",
     {"", "7", "", ""}},
    {"NonAsciiText",
     "{\"A\":\"\xD0\x9F\xD1\x80\",\"\xC3\xA9\":\"1\"}",
     {"\xD0\x9F\xD1\x80", "", "", ""}},
    {"DelIsNoControlCharacter", "{\"A\":\"1\x7F\"}", {"1\x7F", "", "", ""}},
    {"EveryEscape",
     R"({"A":"\"\\\/\b\f\n\r\t","B":"\u0031\u00e9\u20AC\uFFFF","C":"\uD83D\uDE00x"})",
     {"\"\\/\b\f\n\r\t", "1\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF", "\xF0\x9F\x98\x80x", ""}},
    {"EscapedQuoteThenMore", R"({"A":"1\"","B":"2"})", {"1\"", "2", "", ""}},
    {"EscapesInNames", R"({"\u0041":"1","\u0042\u0000":"2","\/":"3"})", {"1", "", "", ""}},
    {"BrokenLookingTextsInIgnoredStrings", R"({"x":"\\q \\u12 [{","A":"1"})", {"1", "", "", ""}},
};

class AcceptTest : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(AcceptTest, ReadsTheTexts) {
  const AcceptCase& c = GetParam();
  // Leftovers of a previous line must not survive into this one.
  CoefficientTexts texts = {"old A", "old B", "old C", "old D"};
  std::string why;
  ASSERT_TRUE(ReadEquationLine(c.line, texts, why)) << why;
  EXPECT_EQ(texts, c.texts);
}

INSTANTIATE_TEST_SUITE_P(Lines, AcceptTest, ::testing::ValuesIn(kAcceptCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RejectCase {
  const char* name;
  std::string line;
  std::string why;
};

void PrintTo(const RejectCase& c, std::ostream* out) { *out << c.name; }

const RejectCase kRejectCases[] = {
    // Not an object at all.
    {"Array", R"(["1", "2"])", "expected a JSON object, found an array"},
    {"String", R"("1")", "expected a JSON object, found a string"},
    {"Number", "12", "expected a JSON object, found a number"},
    {"Null", "null", "expected a JSON object, found null"},
    {"Boolean", " false ", "expected a JSON object, found a boolean"},
    // Coefficients that are not strings.
    {"NumberForA", R"({"A": 1, "B": "0"})", "member \"A\" is a number, not a string"},
    {"FloatForD", R"({"A": "1", "D": -0.5})", "member \"D\" is a number, not a string"},
    {"BooleanForB", R"({"B": true})", "member \"B\" is a boolean, not a string"},
    {"NullForC", R"({"C": null})", "member \"C\" is null, not a string"},
    {"ArrayForA", R"({"A": ["1"]})", "member \"A\" is an array, not a string"},
    {"ObjectForA", R"({"A": {"value": "1"}})", "member \"A\" is an object, not a string"},
    {"EscapedNameForA", R"({"\u0041": 1})", "member \"A\" is a number, not a string"},
    {"ArrayForAEvenUnclosed", R"({"A": [)", "member \"A\" is an array, not a string"},
    // Duplicates, told as soon as the name is read.
    {"Duplicate", R"({"A": "1", "B": "2", "A": "3"})", "member \"A\" appears twice"},
    {"DuplicateUnfinished", R"({"A":"1","A")", "member \"A\" appears twice"},
    {"DuplicateEscaped", R"({"D":"1","\u0044":"2"})", "member \"D\" appears twice"},
    // Broken JSON: what was found at the column, and what may stand there.
    {"Unterminated", R"({"A": "1")",
     "invalid JSON at column 10: unexpected end of input; expected '}'"},
    {"Empty", "",
     "invalid JSON at column 1: unexpected end of input; expected '[', '{', or a literal"},
    {"OnlyACarriageReturn", "\r",
     "invalid JSON at column 2: unexpected end of input; expected '[', '{', or a literal"},
    {"TrailingText", R"({"A": "1"} x)",
     "invalid JSON at column 12: invalid literal; expected end of input"},
    {"TrailingLiteral", R"({"A":"1"}nul)",
     "invalid JSON at column 13: invalid literal; expected end of input"},
    {"TwoObjects", "{}{}", "invalid JSON at column 3: unexpected '{'; expected end of input"},
    {"TrailingComma", R"({"A": "1",})",
     "invalid JSON at column 11: unexpected '}'; expected string literal"},
    {"LeadingComma", R"({,"A":"1"})",
     "invalid JSON at column 2: unexpected ','; expected string literal"},
    {"SingleQuotes", "{'A': '1'}",
     "invalid JSON at column 2: invalid literal; expected string literal"},
    {"FormFeedIsNoJsonSpace", "{\f}",
     "invalid JSON at column 2: invalid literal; expected string literal"},
    {"MissingColon", R"({"A" "1"})",
     "invalid JSON at column 8: unexpected string literal; expected ':'"},
    {"MissingComma", R"({"A":"1" "B":"2"})",
     "invalid JSON at column 12: unexpected string literal; expected '}'"},
    {"WrongCloser", R"({"A":"1"])", "invalid JSON at column 9: unexpected ']'; expected '}'"},
    // Each level open is closed by its own bracket, however deep.
    {"WrongCloserOfANestedObject", R"({"x":{"y":1]})",
     "invalid JSON at column 12: unexpected ']'; expected '}'"},
    {"WrongCloserOfAnArrayInAnArray", R"({"x":[{"y":[1}]})",
     "invalid JSON at column 14: unexpected '}'; expected ']'"},
    {"MissingCommaInAnArray", R"({"x":[1 2]})",
     "invalid JSON at column 9: unexpected number literal; expected ']'"},
    {"TrailingCommaInAnArray", R"({"x":[1,]})",
     "invalid JSON at column 9: unexpected ']'; expected '[', '{', or a literal"},
    {"BadLiteral", R"({"A":tru})", "invalid JSON at column 9: invalid literal"},
    {"ByteOutsideStrings", "{\"A\":\"1\"}\xC3\xA9",
     "invalid JSON at column 10: invalid literal; expected end of input"},
    {"IncompleteByteOrderMark", "\xEF\xBF\xBF{}",
     "invalid JSON at column 2: invalid BOM; must be 0xEF 0xBB 0xBF if given"},
    {"SecondByteOrderMark", "\xEF\xBB\xBF\xEF\xBB\xBF{}",
     "invalid JSON at column 4: invalid literal"},
    // Strings.
    {"UnterminatedString", R"({"A":"1)",
     "invalid JSON at column 8: invalid string: missing closing quote"},
    {"BackslashAtTheEnd", R"({"A":"1\)",
     "invalid JSON at column 9: invalid string: forbidden character after backslash"},
    {"UnknownEscape", R"({"A":"\x41"})",
     "invalid JSON at column 8: invalid string: forbidden character after backslash"},
    {"UnknownEscapeInAnIgnoredMember", R"({"note":"\q","A":"1"})",
     "invalid JSON at column 11: invalid string: forbidden character after backslash"},
    {"UnknownEscapeInAName", R"({"\q":"1"})",
     "invalid JSON at column 4: invalid string: forbidden character after backslash; expected "
     "string literal"},
    {"ShortUnicodeEscape", R"({"A":"\u12"})",
     "invalid JSON at column 11: invalid string: '\\u' must be followed by 4 hex digits"},
    {"BadHexDigit", R"({"A":"\u12G4"})",
     "invalid JSON at column 11: invalid string: '\\u' must be followed by 4 hex digits"},
    // Four hex digits and nothing else: no sign, no 0x.
    {"SignInAUnicodeEscape", R"({"A":"\u-041"})",
     "invalid JSON at column 9: invalid string: '\\u' must be followed by 4 hex digits"},
    {"HexPrefixInAUnicodeEscape", R"({"A":"\u0x41"})",
     "invalid JSON at column 10: invalid string: '\\u' must be followed by 4 hex digits"},
    {"LoneHighSurrogate", R"({"A": "\ud800"})",
     "invalid JSON at column 14: invalid string: surrogate U+D800..U+DBFF must be followed by "
     "U+DC00..U+DFFF"},
    {"HighSurrogateThenOther", R"({"A":"\ud800\u0041"})",
     "invalid JSON at column 18: invalid string: surrogate U+D800..U+DBFF must be followed by "
     "U+DC00..U+DFFF"},
    {"HighSurrogateThenOtherEscape", R"({"A":"\ud800\n"})",
     "invalid JSON at column 14: invalid string: surrogate U+D800..U+DBFF must be followed by "
     "U+DC00..U+DFFF"},
    {"LoneLowSurrogate", R"({"A":"\udc00x"})",
     "invalid JSON at column 12: invalid string: surrogate U+DC00..U+DFFF must follow "
     "U+D800..U+DBFF"},
    {"RawTabInString", "{\"A\": \"\t1\"}",
     "invalid JSON at column 8: invalid string: control character U+0009 (HT) must be escaped to "
     "\\u0009 or \\t"},
    {"RawUnitSeparator", "{\"A\":\"\x1F\"}",
     "invalid JSON at column 7: invalid string: control character U+001F (US) must be escaped to "
     "\\u001F"},
    {"RawVerticalTab", "{\"A\":\"\v\"}",
     "invalid JSON at column 7: invalid string: control character U+000B (VT) must be escaped to "
     "\\u000B"},
    {"RawFormFeed", "{\"A\":\"\f\"}",
     "invalid JSON at column 7: invalid string: control character U+000C (FF) must be escaped to "
     "\\u000C or \\f"},
    // Numbers' form, checked wherever they stand.
    {"MinusAlone", R"({"x":-})",
     "invalid JSON at column 7: invalid number; expected digit after '-'"},
    {"LeadingZero", R"({"x":01})",
     "invalid JSON at column 7: unexpected number literal; expected '}'"},
    {"PointAtTheEnd", R"({"x":1.})",
     "invalid JSON at column 8: invalid number; expected digit after '.'"},
    {"EmptyExponent", R"({"x":1e})",
     "invalid JSON at column 8: invalid number; expected '+', '-', or digit after exponent"},
    {"SignedEmptyExponent", R"({"x":1e+})",
     "invalid JSON at column 9: invalid number; expected digit after exponent sign"},
    {"PointFirst", R"({"x":.5})", "invalid JSON at column 6: invalid literal"},
    {"BrokenNumberInAnArray", R"({"x":[1e9-]})",
     "invalid JSON at column 11: invalid number; expected digit after '-'; expected ']'"},
    // A number where none may stand, whatever its size.
    {"HugeNumberAsAName", R"({1e999: "1"})",
     "invalid JSON at column 6: unexpected number literal; expected string literal"},
    {"HugeNumberAfterAValue", R"({"A": "1" -2.5e999})",
     "invalid JSON at column 18: unexpected number literal; expected '}'"},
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
     "invalid JSON at column 8: unexpected '{'; expected string literal"},
    // A number that is read must be held as a double; one that is ignored
    // is not converted.
    {"NumberBeyondTheDoubleRangeForA", R"({"x": 1e999, "A": 1e999})",
     "number out of range at column 19: 1e999"},
    {"LongNumberBeyondTheDoubleRangeForD",
     "{\"x\": [1e999], \"D\": -9" + std::string(400, '9') + "}",
     "number out of range at column 21: -99999999999999999999999..."},
    {"NumberBeyondTheDoubleRangeAsTheLine", "-1E400", "number out of range at column 1: -1E400"},
    {"JustBeyondTheLargestDouble", R"({"x":1.7976931348623158e308,"A":1.7976931348623159e308})",
     "number out of range at column 33: 1.7976931348623159e308"},
    {"NumbersTooCloseToZeroAreHeldAsZero", R"({"A":1e-999})",
     "member \"A\" is a number, not a string"},
    {"LongNumberTooCloseToZero", "{\"A\":0.0" + std::string(400, '0') + "1}",
     "member \"A\" is a number, not a string"},
    {"NumberBeyondTheDoubleRangeThenBadJson", R"({"x": 1e999, "A": "1",})",
     "invalid JSON at column 23: unexpected '}'; expected string literal"},
    // An ignored number that more number characters follow is broken
    // anyway; its range is told first.
    {"IgnoredNumberBeyondTheRangeRunningOn", R"({"x":[1e999-]})",
     "number out of range at column 7: 1e999"},
};

class RejectTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(RejectTest, SaysWhy) {
  const RejectCase& c = GetParam();
  CoefficientTexts texts;
  std::string why;
  EXPECT_FALSE(ReadEquationLine(c.line, texts, why));
  EXPECT_EQ(why, c.why);
}

INSTANTIATE_TEST_SUITE_P(Lines, RejectTest, ::testing::ValuesIn(kRejectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A broken token may be megabytes of the line; the reason names its kind.
TEST(ReadEquationLine, TheReasonLeavesTheInputOut) {
  const std::string text(1'000'000, 'a');
  CoefficientTexts texts;
  std::string why;
  EXPECT_FALSE(ReadEquationLine("{\"A\": \"" + text + "\\q\"}", texts, why));
  EXPECT_EQ(why,
            "invalid JSON at column 1000009: invalid string: forbidden character after backslash");
  // Nor does a text of the line that reads like the reason's own words.
  EXPECT_FALSE(ReadEquationLine("\"'; expected \\q\"", texts, why));
  EXPECT_EQ(why, "invalid JSON at column 15: invalid string: forbidden character after backslash");
}

TEST(ReadEquationLine, DeepNestingOfObjectsInAMemberIsRejected) {
  std::string line = R"({"x": )";
  for (int i = 0; i < 1000; ++i) line += R"({"y": )";
  CoefficientTexts texts;
  std::string why;
  EXPECT_FALSE(ReadEquationLine(line, texts, why));
  EXPECT_EQ(why, "nesting deeper than 100 levels");
}

// The suite runs under a comma locale too; this test sets one itself, so that
// no reading of a number in a line can follow the C library's separator.
TEST(ReadEquationLine, NumbersAreReadAloofFromTheLocale) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") == nullptr) GTEST_SKIP() << "no ru_RU.UTF-8";
  CoefficientTexts texts;
  std::string why;
  EXPECT_TRUE(ReadEquationLine(R"({"A": "1", "x": 1.5e999})", texts, why)) << why;
  EXPECT_EQ(texts, (CoefficientTexts{"1", "", "", ""}));
  EXPECT_FALSE(ReadEquationLine(R"({"x": 1.5e999, "A": 1.5e999})", texts, why));
  EXPECT_EQ(why, "number out of range at column 21: 1.5e999");
  EXPECT_FALSE(ReadEquationLine(R"({"A": 1.5})", texts, why));
  EXPECT_EQ(why, "member \"A\" is a number, not a string");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace cubic::batch
