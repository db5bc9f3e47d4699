/*
 * Checks how one line of JSON becomes the texts of the members A, B, C and D, and which reason is
 * given when it cannot. Two tables drive most of it: one pairs lines with the texts they must
 * yield, the other pairs lines with the reason for refusing them, and one parameterized test runs
 * over each. Separate tests follow for what a table row does not show well: the length of a
 * reason, deep nesting of objects, and numbers under a comma locale. Columns in the expected
 * reasons count from 1.
 */
#include "batch/equation_line.h"

#include <clocale>

#include <gtest/gtest.h>

namespace cubic::batch {
namespace {

// The object itself is the first level, so `levels` - 1 arrays go inside it: Nested(3) gives {"A":
// "1", "deep": [[]]}. `levels` must be at least 1, since 0 would wrap round to a huge string
// length.
std::string Nested(std::size_t levels) {
  return R"({"A": "1", "deep": )" + std::string(levels - 1, '[') + std::string(levels - 1, ']') +
         "}";
}

struct AcceptCase {
  const char* name;
  std::string line;
  // In the order A, B, C, D, with an empty text for a member that the line lacks.
  CoefficientTexts texts;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// contents, some of which are long.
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
  // The whole reason, or its part before ": " where the parser adds its own words.
  std::string why;
};

void PrintTo(const RejectCase& c, std::ostream* out) { *out << c.name; }

// Where a line has several faults, the row fixes which one is told. A million brackets standing
// alone are refused for being an array, not for their depth; a million braces break the grammar at
// the second brace, column 8, before depth matters; and bad JSON at column 23 wins over an earlier
// 1e999.
const RejectCase kRejectCases[] = {
    // Not an object at all.
    {"Array", R"(["1", "2"])", "expected a JSON object, found an array"},
    {"String", R"("1")", "expected a JSON object, found a string"},
    {"Number", "12", "expected a JSON object, found a number"},
    {"Null", "null", "expected a JSON object, found null"},
    // Coefficients that are not strings.
    {"NumberForA", R"({"A": 1, "B": "0"})", "member \"A\" is a number, not a string"},
    {"FloatForD", R"({"A": "1", "D": -0.5})", "member \"D\" is a number, not a string"},
    {"BooleanForB", R"({"B": true})", "member \"B\" is a boolean, not a string"},
    {"NullForC", R"({"C": null})", "member \"C\" is null, not a string"},
    {"ArrayForA", R"({"A": ["1"]})", "member \"A\" is an array, not a string"},
    {"ObjectForA", R"({"A": {"value": "1"}})", "member \"A\" is an object, not a string"},
    {"Duplicate", R"({"A": "1", "B": "2", "A": "3"})", "member \"A\" appears twice"},
    // Broken JSON: the column is ours, the reason after it the parser's.
    {"Unterminated", R"({"A": "1")", "invalid JSON at column 10"},
    {"TrailingText", R"({"A": "1"} x)", "invalid JSON at column 12"},
    {"TwoObjects", "{}{}", "invalid JSON at column 3"},
    {"TrailingComma", R"({"A": "1",})", "invalid JSON at column 11"},
    {"SingleQuotes", "{'A': '1'}", "invalid JSON at column 2"},
    {"MissingColon", R"({"A" "1"})", "invalid JSON at column 8"},
    {"RawTabInString", "{\"A\": \"\t1\"}", "invalid JSON at column 8"},
    {"LoneSurrogateEscape", R"({"A": "\ud800"})", "invalid JSON at column 14"},
    {"OnlyACarriageReturn", "\r", "invalid JSON at column 2"},
    // A number where none may stand, whatever its size.
    {"HugeNumberAsAName", R"({1e999: "1"})", "invalid JSON at column 6"},
    {"HugeNumberAfterAValue", R"({"A": "1" -2.5e999})", "invalid JSON at column 18"},
    // Bytes that are no text.
    {"InvalidUtf8InAString", "{\"A\": \"1\xFF\"}", "invalid UTF-8 at column 9"},
    {"InvalidUtf8OutsideStrings", "{\"A\": \"1\"}\xC3", "invalid UTF-8 at column 11"},
    {"NulInAString", std::string("{\"A\": \"1\0\"}", 11), "NUL byte at column 9"},
    {"NulAtTheStart", std::string("\0{}", 3), "NUL byte at column 1"},
    // Depth.
    {"NestingOverTheLimit", Nested(kMaxNesting + 1), "nesting deeper than 100 levels"},
    {"MillionOpenBrackets", std::string(1'000'000, '['), "expected a JSON object, found an array"},
    {"MillionOpenBracketsInAMember", "{\"x\": " + std::string(1'000'000, '['),
     "nesting deeper than 100 levels"},
    {"MillionOpenBracesInAMember", "{\"x\": " + std::string(1'000'000, '{'),
     "invalid JSON at column 8"},
    // The parser holds numbers as doubles and gives up beyond their range,
    // even in a member that would be ignored.
    {"NumberBeyondTheDoubleRangeForA", R"({"x": 1e999, "A": 1e999})",
     "number out of range at column 19: 1e999"},
    {"LongNumberBeyondTheDoubleRangeForD",
     "{\"x\": [1e999], \"D\": -9" + std::string(400, '9') + "}",
     "number out of range at column 21: -99999999999999999999999..."},
    {"NumberBeyondTheDoubleRangeAsTheLine", "-1E400", "number out of range at column 1: -1E400"},
    {"NumberBeyondTheDoubleRangeThenBadJson", R"({"x": 1e999, "A": "1",})",
     "invalid JSON at column 23"},
};

class RejectTest : public ::testing::TestWithParam<RejectCase> {};

// What `texts` holds after a refusal is not checked. Requiring ": " after the expected start keeps
// "column 1" from matching "column 10".
TEST_P(RejectTest, SaysWhy) {
  const RejectCase& c = GetParam();
  CoefficientTexts texts;
  std::string why;
  EXPECT_FALSE(ReadEquationLine(c.line, texts, why));
  // The parser's own reason may follow the column.
  EXPECT_TRUE(why == c.why || why.starts_with(c.why + ": ")) << why;
}

// The names become parts of test names, so each must be unique in its table and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Lines, RejectTest, ::testing::ValuesIn(kRejectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The parser's message names the token it read last, which may be megabytes
// of the line; the reason keeps the column and the parser's reason only.
TEST(ReadEquationLine, TheReasonLeavesTheInputOut) {
  const std::string text(1'000'000, 'a');
  CoefficientTexts texts;
  std::string why;
  EXPECT_FALSE(ReadEquationLine("{\"A\": \"" + text + "\\q\"}", texts, why));
  // The text starts at column 8 and fills a million columns, to 1000007; the backslash is at
  // 1000008 and the q that makes the escape invalid at 1000009.
  EXPECT_TRUE(why.starts_with("invalid JSON at column 1000009: ")) << why.substr(0, 100);
  EXPECT_LT(why.size(), 200u);
  EXPECT_EQ(why.find("aaaa"), std::string::npos);
  EXPECT_EQ(why.find("json.exception"), std::string::npos);
}

TEST(ReadEquationLine, DeepNestingOfObjectsInAMemberIsRejected) {
  std::string line = R"({"x": )";
  // Each brace is followed by a member name, so the line stays valid JSON as it deepens and the
  // limit is what stops it, well before the missing closing braces could be noticed.
  for (int i = 0; i < 1000; ++i) line += R"({"y": )";
  CoefficientTexts texts;
  std::string why;
  EXPECT_FALSE(ReadEquationLine(line, texts, why));
  EXPECT_EQ(why, "nesting deeper than 100 levels");
}

// The suite runs under a comma locale too; this test sets one itself, so that
// no reading of a number in a line can follow the C library's separator.
TEST(ReadEquationLine, NumbersAreReadAloofFromTheLocale) {
  // Copied into a string, because a later setlocale call may overwrite what the returned pointer
  // refers to.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // A failed setlocale changes nothing, so skipping here leaves no locale to restore.
  if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") == nullptr) GTEST_SKIP() << "no ru_RU.UTF-8";
  CoefficientTexts texts;
  std::string why;
  EXPECT_TRUE(ReadEquationLine(R"({"A": "1", "x": 1.5e999})", texts, why)) << why;
  EXPECT_EQ(texts, (CoefficientTexts{"1", "", "", ""}));
  // The same number is passed over in x and refused in A, whose value starts at column 21. Within
  // the double range, as in the next line, the reason is the type instead.
  EXPECT_FALSE(ReadEquationLine(R"({"x": 1.5e999, "A": 1.5e999})", texts, why));
  EXPECT_EQ(why, "number out of range at column 21: 1.5e999");
  EXPECT_FALSE(ReadEquationLine(R"({"A": 1.5})", texts, why));
  EXPECT_EQ(why, "member \"A\" is a number, not a string");
  // The locale belongs to the whole process, so it must be put back for later tests. The checks
  // above are EXPECT, not ASSERT, so a failed one still reaches this line.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace cubic::batch
